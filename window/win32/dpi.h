#pragma once
// The display's scale on Windows: its resolution and the window's lengths at it.
#include <windows.h>

#include "window/form/controls.h"
#include "window/form/display_scale.h"

namespace quorix {

class Scale {
 public:
  explicit Scale(int dpi = defined_dpi) : dpi_(dpi) {}
  int dpi() const { return dpi_; }
  int operator()(int length) const { return scaled_length(length, dpi_); }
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
