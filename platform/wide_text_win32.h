#pragma once
// Windows only: the wide-character API takes the same 16-bit units as the
// program's char16_t strings, so each way is one cast, read-only or writable.
#include <string>
#include <string_view>

namespace quorix {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

// Ends with a zero where the view is of a whole string; a call that takes a
// length needs none.
inline const wchar_t* wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }
inline wchar_t* wide(std::u16string& text) { return reinterpret_cast<wchar_t*>(text.data()); }

inline const char16_t* utf16(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }
inline char16_t* utf16(wchar_t* text) { return reinterpret_cast<char16_t*>(text); }

}  // namespace quorix
