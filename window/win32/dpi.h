#pragma once
// The window's definition gives every length in pixels at 96 dpi; on a
// display of another scale each number becomes number * dpi / 96, rounded as
// MulDiv rounds, so at 96 dpi every number stays exactly as defined.
#include <windows.h>

#include "window/form/controls.h"

namespace quorix {

class Scale {
 public:
  static constexpr int defined_dpi = USER_DEFAULT_SCREEN_DPI;

  explicit Scale(int dpi = defined_dpi) : dpi_(dpi) {}
  int dpi() const { return dpi_; }
  int operator()(int length) const { return MulDiv(length, dpi_, defined_dpi); }
  // Left, top, width and height each scaled.
  RECT operator()(const Bounds& bounds) const;

 private:
  int dpi_;
};

// The system's display resolution, which windows start at.
int system_dpi();
// The resolution of the display the window is on: per monitor where the
// system tells (Windows 10 from 1607 on), the system's otherwise.
int dpi_of(HWND window);

// The size of a window whose client area has the given size, at that dpi.
SIZE frame_size(SIZE client, DWORD style, DWORD extended_style, int dpi);

}  // namespace quorix
