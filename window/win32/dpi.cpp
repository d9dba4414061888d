/*
 * Scales form bounds to pixels and finds the display's dpi and a window's frame size. Where user32
 * has the per-monitor functions it uses them, otherwise the older system-wide calls.
 */
#include "window/win32/dpi.h"

namespace quorix {
namespace {

// Functions newer than Windows 7, looked up so that the program still starts there.
template <class Function>
Function* user32_function(const char* name) {
  // Null when user32 lacks the function; every caller checks before calling.
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

RECT Scale::operator()(const Bounds& bounds) const {
  const int left = (*this)(bounds.left);
  const int top = (*this)(bounds.top);
  return RECT{left, top, left + (*this)(bounds.width), top + (*this)(bounds.height)};
}

int system_dpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A failed reading falls back to defined_dpi.
  return dpi > 0 ? dpi : defined_dpi;
}

int dpi_of(HWND window) {
  static const auto dpi_for_window = user32_function<decltype(GetDpiForWindow)>("GetDpiForWindow");
  // Looked up once; a zero answer, as for an invalid window, falls back to the system dpi.
  const UINT dpi = dpi_for_window ? dpi_for_window(window) : 0;
  return dpi > 0 ? static_cast<int>(dpi) : system_dpi();
}

SIZE frame_size(SIZE client, DWORD style, DWORD extended_style, int dpi) {
  static const auto adjust_for_dpi = user32_function<decltype(AdjustWindowRectExForDpi)>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, client.cx, client.cy};
  if (adjust_for_dpi) {
    adjust_for_dpi(&frame, style, FALSE, extended_style, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&frame, style, FALSE, extended_style);
  }
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace quorix
