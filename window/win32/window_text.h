#pragma once
// A native window's text as the window's own UTF-16 strings.
#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/wide_text_win32.h"

namespace quorix {

inline std::u16string window_text(HWND window) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  const int length = GetWindowTextW(window, wide(text), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return text;
}

}  // namespace quorix
