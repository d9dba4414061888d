#pragma once
// Windows only: the wide-character API takes the same 16-bit units as the
// program's char16_t strings.
#include <string>

namespace quorix {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace quorix
