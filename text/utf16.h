#pragma once
// The program's own texts are UTF-8 in the source; the window shows them
// through the wide-character API, so they are converted here.
#include <string>
#include <string_view>

namespace quorix {

// Decodes as the answers are decoded (text/utf8_decoder.h): one
// decoder for every text.
std::u16string utf16_from_utf8(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string utf8_from_utf16(std::u16string_view text);

}  // namespace quorix
