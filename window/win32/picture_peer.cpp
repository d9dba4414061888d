#include "window/win32/picture_peer.h"

#include <commctrl.h>

#include "window/win32/wide_text.h"

namespace quorix {
namespace {

constexpr UINT_PTR picture_button_tool = 1;

RECT rect_of(const Bounds& bounds) {
  return RECT{bounds.left, bounds.top, bounds.left + bounds.width, bounds.top + bounds.height};
}

}  // namespace

PicturePeer::PicturePeer(HWND form, Image& image) : form_(form), image_(image), shown_at_(image.bounds()) {
  picture_changed();
}

void PicturePeer::attach_hint(HWND tooltip) {
  tooltip_ = tooltip;
  TTTOOLINFOW tool = tool_info();
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool PicturePeer::hit(POINT at) const {
  const RECT r = rect_of(image_.bounds());
  return image_.visible() && PtInRect(&r, at);
}

void PicturePeer::paint(HDC dc) const {
  if (!image_.visible() || pixels_.empty()) return;
  const Bounds& b = image_.bounds();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = image_.picture().width();
  info.bmiHeader.biHeight = -image_.picture().height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const auto rows = static_cast<UINT>(image_.picture().height());
  SetDIBitsToDevice(dc, b.left, b.top, static_cast<DWORD>(b.width), static_cast<DWORD>(b.height), 0, 0, 0, rows,
                    pixels_.data(), &info, DIB_RGB_COLORS);
}

void PicturePeer::visible_changed() {
  invalidate(image_.bounds());
  update_hint_area();
}

void PicturePeer::bounds_changed() {
  invalidate(shown_at_);
  shown_at_ = image_.bounds();
  invalidate(shown_at_);
  update_hint_area();
}

void PicturePeer::picture_changed() {
  pixels_ = image_.picture().over_white();
  invalidate(image_.bounds());
}

void PicturePeer::hint_changed() {
  if (!tooltip_) return;
  TTTOOLINFOW tool = tool_info();
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void PicturePeer::repaint() {
  const RECT r = rect_of(image_.bounds());
  RedrawWindow(form_, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

TTTOOLINFOW PicturePeer::tool_info() {
  hint_text_ = image_.hint();
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = form_;
  tool.uId = picture_button_tool;
  tool.rect = image_.visible() ? rect_of(image_.bounds()) : RECT{};
  tool.lpszText = const_cast<wchar_t*>(wide(hint_text_));
  return tool;
}

void PicturePeer::update_hint_area() {
  if (!tooltip_) return;
  TTTOOLINFOW tool = tool_info();
  SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void PicturePeer::invalidate(const Bounds& bounds) {
  const RECT r = rect_of(bounds);
  InvalidateRect(form_, &r, TRUE);
}

}  // namespace quorix
