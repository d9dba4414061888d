#pragma once
// The picture button, drawn on the main window's own surface over its white
// at the window's display scale, with its hint in the tooltip.
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "window/form/controls.h"
#include "window/win32/dpi.h"

namespace quorix {

class PicturePeer final : public ControlPeer {
 public:
  PicturePeer(HWND form, Image& image, const Scale& scale);

  void attach_hint(HWND tooltip);
  // Called after every change of what the button shows or says.
  void tell_changes_to(std::function<void()> changed) { changed_ = std::move(changed); }
  bool hit(POINT at) const;
  void paint(HDC dc) const;
  // The display scale changed: the picture takes the size made for it.
  void rescaled();

  void visible_changed() override;
  void bounds_changed() override;
  void picture_changed() override;
  void hint_changed() override;
  void repaint() override;

 private:
  TTTOOLINFOW tool_info();
  void update_hint_area();
  void invalidate(const Bounds& bounds);

  HWND form_;
  Image& image_;
  const Scale& scale_;
  Bounds shown_at_;
  HWND tooltip_ = nullptr;
  std::function<void()> changed_;
  std::u16string hint_text_;
  // The picture to show at this scale, mixed over white.
  int pixels_width_ = 0;
  int pixels_height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace quorix
