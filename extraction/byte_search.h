#pragma once
// Finding delimiters in text eight bytes at a time, with code of our own: on
// some systems the C library's memchr and memcmp are plain byte loops, and a
// search through std::string_view calls them once per candidate.
#include <cstddef>
#include <string_view>

namespace quorix {

// The position of the first `byte` at or after `from`, or npos.
std::size_t find_byte(std::string_view text, char byte, std::size_t from);

// The position of the first `needle` at or after `from`, or npos; an empty
// needle is found at `from` when that is within the text.
std::size_t find_text(std::string_view text, std::string_view needle, std::size_t from);

}  // namespace quorix
