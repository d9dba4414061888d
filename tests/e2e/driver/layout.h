#pragma once
// Where the main window's controls sit, in client coordinates at 96 dpi; on a
// display of another resolution each number scales as MulDiv scales it.
#include <windows.h>

namespace layout {

inline int scaled(int length, int dpi) { return MulDiv(length, dpi, USER_DEFAULT_SCREEN_DPI); }

// Left, top, width and height each scaled.
inline RECT scaled(const RECT& rect, int dpi) {
  const int left = scaled(rect.left, dpi);
  const int top = scaled(rect.top, dpi);
  return {left, top, left + scaled(rect.right - rect.left, dpi), top + scaled(rect.bottom - rect.top, dpi)};
}

// The resolution the system's displays start at (the registry's LogPixels).
inline int system_dpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

constexpr int client_width = 282;
constexpr int client_height = 110;

constexpr RECT label1{0, 8, 282, 21};
constexpr RECT edit1{2, 26, 280, 47};
constexpr RECT memo1{744, 56, 1225, 521};

constexpr int log_left = 2;
constexpr int log_top = 2;
constexpr int log_width = 278;
constexpr int log_tall = 106;
constexpr int log_short = 50;

// The picture button is drawn on the window's own surface, not a child.
constexpr RECT button{80, 56, 202, 98};
constexpr POINT button_centre{141, 77};
// The word on the button, in the button's own coordinates.
constexpr RECT lettering{39, 11, 118, 30};

}  // namespace layout
