/*
 * Converts between UTF-8 and UTF-16 with the Windows code-page calls, and shows wide text as a
 * quoted UTF-8 string with its control characters spelled out, for use in check messages.
 */
#include "text.h"

#include <windows.h>

std::wstring wide(std::string_view utf8_text) {
  if (utf8_text.empty()) return {};
  const int size = static_cast<int>(utf8_text.size());
  // A first call with no buffer only counts the UTF-16 units, so the string is sized exactly
  // before the second call fills it; empty input returns earlier because the call does not accept
  // a zero size.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), size, nullptr, 0);
  std::wstring result(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), size, result.data(), length);
  return result;
}

std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), length, nullptr, nullptr);
  return result;
}

// Example: a, CR, LF becomes "a\r\n" with the backslashes written out, so a line break in the
// checked text keeps the failure message on one line.
std::string quoted(std::wstring_view text) {
  std::wstring shown;
  for (wchar_t c : text) {
    switch (c) {
      case L'\r':
        shown += L"\\r";
        break;
      case L'\n':
        shown += L"\\n";
        break;
      case L'\t':
        shown += L"\\t";
        break;
      default:
        shown += c;
    }
  }
  // Built by appends: GCC 12 warns falsely (-Wrestrict) on "literal" + string at -O2.
  std::string result = "\"";
  result += utf8(shown);
  result += '"';
  return result;
}
