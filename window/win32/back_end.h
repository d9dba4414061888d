#pragma once
// The Win32 back end: the application's owner window, the main window with a
// native control for each control that can be seen or reached, the tooltip,
// the message boxes, the save dialog and the event loop.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "window/form/back_end.h"
#include "window/form/click_tracker.h"
#include "window/form/throttle.h"
#include "window/win32/dpi.h"

namespace quorix {

class AccessibleClient;
class ChildPeer;
class EditPeer;
class LogPanelPeer;
class PicturePeer;
class TaskbarButton;

class Win32BackEnd final : public BackEnd {
 public:
  // Loads the icon "MAINICON" and creates the owner window, which carries
  // the taskbar button.
  explicit Win32BackEnd(HINSTANCE instance);
  ~Win32BackEnd() override;
  Win32BackEnd(const Win32BackEnd&) = delete;
  Win32BackEnd& operator=(const Win32BackEnd&) = delete;

  // The title of the taskbar button and of every message box.
  void set_title(std::u16string_view title);
  void enable_hints();
  // Shows the main window with the focus in the input line and handles
  // events until the window is destroyed; returns the exit code.
  int run();

  void create_window(::TForm1& form) override;
  void process_pending_events() override;
  std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
  void wait(std::chrono::milliseconds duration, RunWait reason, bool process_events) override;
  Taskbar& taskbar() override;
  void show_message(std::u16string_view text) override;
  void show_error_report(std::u16string_view text) override;
  std::optional<std::u16string> run_save_dialog(SaveDialog& dialog) override;

 private:
  static LRESULT CALLBACK owner_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  HWND create_child(const wchar_t* window_class, const wchar_t* text, DWORD style, DWORD extended_style,
                    const Control& control);
  // Lays the window out at a display scale: its size (at `top_left`, or
  // centred on the screen), the controls' places and the fonts.
  void lay_out(int dpi, const POINT* top_left);
  void keep_client_size();

  // The event loop (event_loop.cpp).
  void handle_waiting_messages();
  void dispatch(MSG& message);
  bool move_focus_on_tab(const MSG& message);
  enum class LogLines { when_due, now };
  void show_log_lines(LogLines when);
  void show_whole_log();
  template <class Handler>
  void run_handler(Handler&& handler);
  void close_requested();

  // The main window's messages (window_procedure.cpp).
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void paint();
  bool set_cursor(HWND over, UINT hit_test);
  void mouse_pressed(MouseButton button, bool second_of_double_click, POINT at);
  void mouse_released(MouseButton button, POINT at);
  void capture_changed();
  void control_notified(HWND control, UINT notice);
  HBRUSH colours(HWND control, HDC dc) const;
  void activated(bool active);
  void dpi_changed(int dpi, const RECT& suggested);

  // Assistive technology (assistive_access.cpp): the client area's object
  // with the picture button in it, and the button pressed through it.
  static constexpr UINT assistive_press_message = WM_APP + 1;
  LRESULT accessible_object(WPARAM wparam, LPARAM lparam);
  void pressed_by_assistive_technology();
  void picture_button_changed();
  void forget_accessible_object();

  static constexpr COLORREF log_panel_colour = RGB(128, 128, 128);
  static constexpr COLORREF log_panel_text_colour = RGB(255, 255, 255);

  HINSTANCE instance_;
  HICON icon_;
  HICON small_icon_;
  HWND owner_ = nullptr;
  std::unique_ptr<TaskbarButton> taskbar_button_;
  HWND main_ = nullptr;
  HWND tooltip_ = nullptr;
  Scale scale_;
  HFONT font_ = nullptr;
  HBRUSH log_panel_brush_ = nullptr;
  std::wstring title_;
  bool hints_enabled_ = false;
  ::TForm1* form_ = nullptr;
  std::vector<std::unique_ptr<ChildPeer>> children_;  // in tab order
  EditPeer* input_line_ = nullptr;
  LogPanelPeer* log_panel_ = nullptr;
  std::unique_ptr<PicturePeer> picture_button_;
  HWND label_ = nullptr;
  std::unique_ptr<ChildPeer> label_peer_;
  HWND focus_when_deactivated_ = nullptr;
  Throttle event_processing_{event_processing_interval};
  int handler_depth_ = 0;
  bool terminating_ = false;
  bool releasing_capture_ = false;
  bool com_started_ = false;
  AccessibleClient* accessible_client_ = nullptr;
};

// A handler the back end calls on its own (the picture button's steps):
// a close request met inside it waits for its end.
template <class Handler>
void Win32BackEnd::run_handler(Handler&& handler) {
  ++handler_depth_;
  handler();
  --handler_depth_;
  if (handler_depth_ == 0) show_whole_log();
  if (handler_depth_ == 0 && terminating_ && main_) DestroyWindow(main_);
}

}  // namespace quorix
