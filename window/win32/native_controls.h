#pragma once
// The main window's children: a native control for each of the form's
// controls that can be seen or reached, the picture button drawn on the
// window's own surface, its tooltip, and the font and colours they share,
// all at the window's display scale.
#include <windows.h>

#include <memory>
#include <vector>

#include "window/win32/dpi.h"

class TForm1;

namespace quorix {

class ChildPeer;
class EditPeer;
class LogPanelPeer;
class PicturePeer;

class NativeControls {
 public:
  // With hints, the picture button gets its tooltip.
  NativeControls(HINSTANCE instance, HWND main, ::TForm1& form, const Scale& scale, bool hints);
  ~NativeControls();
  NativeControls(const NativeControls&) = delete;
  NativeControls& operator=(const NativeControls&) = delete;

  PicturePeer& picture_button() { return *picture_button_; }
  HWND input_line() const;
  // The scale changed: fonts, places and the picture follow.
  void rescaled();

  void show_log_lines();
  void show_log_lines_when_due();
  void show_whole_log();
  // Tab and Shift+Tab walk the visible text boxes in tab order, the hidden
  // response buffer's native box included.
  void move_focus(bool backwards);
  // A notice a native control sent its parent.
  void notified(HWND control, UINT notice);
  // The brush for a control's background, or nothing for the system's.
  HBRUSH colours(HWND control, HDC dc) const;

 private:
  HWND create_child(const wchar_t* window_class, const wchar_t* text, DWORD style, DWORD extended_style,
                    const Control& control);

  HINSTANCE instance_;
  HWND main_;
  const Scale& scale_;
  HFONT font_;
  HBRUSH log_panel_brush_;
  HWND label_ = nullptr;
  std::unique_ptr<ChildPeer> label_peer_;
  std::unique_ptr<PicturePeer> picture_button_;
  std::vector<std::unique_ptr<ChildPeer>> children_;  // in tab order
  EditPeer* input_line_ = nullptr;
  LogPanelPeer* log_panel_ = nullptr;
  HWND tooltip_ = nullptr;
};

}  // namespace quorix
