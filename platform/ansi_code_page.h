#pragma once
// The system's ANSI code page: the single-byte encoding of all text the
// program handles as data (input, page text, member lines, result file).
#include <array>
#include <bitset>
#include <string>
#include <string_view>

namespace quorix {

// UTF-16 code units to ANSI bytes; characters the code page lacks become its
// best-fit character or "?". Never fails.
std::string to_ansi(std::u16string_view text);

// ANSI bytes to UTF-16, for showing data through the wide-character API.
std::u16string from_ansi(std::string_view text);

// The bytes the page text is read by. A character that is not one of them
// must never become one by a best fit: a forged quote or backslash would cut
// a name and let the next field run into it.
inline bool is_page_text_delimiter(char byte) { return byte == '"' || byte == '\\'; }

// For a code page of one byte a character: the byte the page text takes for
// each UTF-16 unit on its own, built once. That is to_ansi's byte, but the
// code page's default character where the best fit would be a delimiter the
// unit is not. The surrogates' entries are of no use, since the page text's
// conversion reads surrogates in pairs. Null for any other code page.
using SingleByteTable = std::array<char, 0x10000>;
const SingleByteTable* single_byte_table();

// For any other code page: the units, other than `"` and `\`, whose best fit
// is one of those bytes alone. The page text takes "?", the default character
// of every multi-byte code page, for them. Built once, when first asked.
using UnitSet = std::bitset<0x10000>;
const UnitSet& delimiter_best_fits();

// For a code page of at most two bytes a character (932, 936, 949, 950): the
// bytes that begin a two-byte character, whose second byte may be any ASCII
// letter, "\" or "}". Null for any other code page, where no byte of a
// character can be taken for ASCII.
using LeadBytes = std::array<bool, 256>;
const LeadBytes* double_byte_lead_bytes();

}  // namespace quorix
