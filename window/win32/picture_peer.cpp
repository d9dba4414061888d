/*
 * Keeps a 32-bit copy of the image's picture, chosen for the current scale and mixed over white,
 * and paints it onto the form inside the scaled bounds. Each notice from the control (visibility,
 * bounds, picture, hint) invalidates the affected area of the form and moves or retexts the
 * tooltip's rectangle tool. The changed_ callback is also called, where set, for visibility,
 * picture and hint changes. The tooltip is optional: until attach_hint is called, the tooltip
 * updates are skipped.
 */
#include "window/win32/picture_peer.h"

#include "window/win32/window_text.h"

namespace quorix {
namespace {

// The tool's id under the form window. Adding, retexting and moving the tool all name it by this
// id together with the form.
constexpr UINT_PTR picture_button_tool = 1;

}  // namespace

PicturePeer::PicturePeer(HWND form, Image& image, const Scale& scale)
    : form_(form), image_(image), scale_(scale), shown_at_(image.bounds()) {
  picture_changed();
}

void PicturePeer::attach_hint(HWND tooltip) {
  tooltip_ = tooltip;
  TTTOOLINFOW tool = tool_info();
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool PicturePeer::hit(POINT at) const {
  const RECT r = scale_(image_.bounds());
  return image_.visible() && PtInRect(&r, at);
}

// The size made for this scale is copied pixel for pixel; a scale without
// one of its own gets the nearest made size, smoothly resized.
void PicturePeer::paint(HDC dc) const {
  // Nothing is drawn for a hidden button or before any picture has been copied.
  if (!image_.visible() || pixels_.empty()) return;
  const RECT r = scale_(image_.bounds());
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = pixels_width_;
  // A negative height reads the rows top-down: the first row of pixels_ is drawn at the top.
  info.bmiHeader.biHeight = -pixels_height_;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // When the scaled bounds match the copy's size exactly, the pixels go out one to one. Any other
  // size goes through the stretch below.
  if (width == pixels_width_ && height == pixels_height_) {
    SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(pixels_height_), pixels_.data(), &info, DIB_RGB_COLORS);
    return;
  }
  const int previous_mode = SetStretchBltMode(dc, HALFTONE);
  // HALFTONE stretching needs the brush origin set after the mode is chosen.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchDIBits(dc, r.left, r.top, width, height, 0, 0, pixels_width_, pixels_height_, pixels_.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc, previous_mode);
}

void PicturePeer::rescaled() {
  picture_changed();
  update_hint_area();
}

void PicturePeer::visible_changed() {
  invalidate(image_.bounds());
  update_hint_area();
  if (changed_) changed_();
}

void PicturePeer::bounds_changed() {
  // The old area is invalidated before shown_at_ moves on, so a moved button leaves no copy of
  // itself behind.
  invalidate(shown_at_);
  shown_at_ = image_.bounds();
  invalidate(shown_at_);
  update_hint_area();
}

void PicturePeer::picture_changed() {
  const Picture& picture = image_.picture();
  // The variant is picked for the scaled size, not the design size. For example, if the scale
  // turns 16 into 24, the picture is asked for its variant for 24 by 24.
  const Picture& shown = picture.best_for(scale_(picture.width()), scale_(picture.height()));
  pixels_width_ = shown.width();
  pixels_height_ = shown.height();
  pixels_ = shown.over_white();
  invalidate(image_.bounds());
  if (changed_) changed_();
}

void PicturePeer::hint_changed() {
  if (changed_) changed_();
  if (!tooltip_) return;
  TTTOOLINFOW tool = tool_info();
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void PicturePeer::repaint() {
  const RECT r = scale_(image_.bounds());
  // The area is erased and painted at once, not at the next pass of the message loop.
  RedrawWindow(form_, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

TTTOOLINFOW PicturePeer::tool_info() {
  // The text is kept in a member because lpszText points into it, so it must outlive the message
  // that reads the tool.
  hint_text_ = image_.hint();
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = form_;
  tool.uId = picture_button_tool;
  // A hidden button gets an empty rectangle, leaving the tooltip no area to show over.
  tool.rect = image_.visible() ? scale_(image_.bounds()) : RECT{};
  tool.lpszText = wide(hint_text_);
  return tool;
}

void PicturePeer::update_hint_area() {
  if (!tooltip_) return;
  TTTOOLINFOW tool = tool_info();
  SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void PicturePeer::invalidate(const Bounds& bounds) {
  const RECT r = scale_(bounds);
  InvalidateRect(form_, &r, TRUE);
}

}  // namespace quorix
