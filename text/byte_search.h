#pragma once
// Finding delimiters in text a word (four or eight bytes) at a time, with
// code of our own: on some systems the C library's memchr and memcmp are
// plain byte loops, and a search through std::string_view calls them once
// per candidate. Inline, so that a search for a constant needle compiles to
// code for that needle.
#include <cstddef>
#include <string_view>

#include "text/words.h"

namespace quorix {

namespace byte_search {

inline bool matches_at(const char* at, std::string_view needle) {
  for (std::size_t k = 0; k < needle.size(); ++k)
    if (at[k] != needle[k]) return false;
  return true;
}

}  // namespace byte_search

// The position of the first `byte` at or after `from`, or npos.
inline std::size_t find_byte(std::string_view text, char byte, std::size_t from) {
  const char* bytes = text.data();
  const std::size_t size = text.size();
  const words::Word pattern = words::broadcast(static_cast<unsigned char>(byte));
  std::size_t i = from;
  for (; size >= words::size && i <= size - words::size; i += words::size) {
    if (const words::Word marks = words::zero_bytes(words::load(bytes + i) ^ pattern))
      return i + words::first_marked(marks);
  }
  for (; i < size; ++i)
    if (bytes[i] == byte) return i;
  return std::string_view::npos;
}

// The position of the first `needle` at or after `from`, or npos; an empty
// needle is found at `from` when that is within the text. Only the places
// where both the needle's first and its last byte are in place are checked
// in full.
inline std::size_t find_text(std::string_view text, std::string_view needle, std::size_t from) {
  const std::size_t size = text.size();
  const std::size_t length = needle.size();
  if (from > size || size - from < length) return std::string_view::npos;
  if (length == 0) return from;
  const char* bytes = text.data();
  const std::size_t last_start = size - length;
  const words::Word first = words::broadcast(static_cast<unsigned char>(needle.front()));
  const words::Word last = words::broadcast(static_cast<unsigned char>(needle.back()));
  std::size_t i = from;
  // A word of starts at a time while the last byte of the last start is in the text.
  for (; last_start >= words::size - 1 && i <= last_start - (words::size - 1); i += words::size) {
    words::Word marks = words::zero_bytes(words::load(bytes + i) ^ first) &
                        words::zero_bytes(words::load(bytes + i + length - 1) ^ last);
    for (; marks != 0; marks &= marks - 1) {
      const std::size_t at = i + words::first_marked(marks);
      if (byte_search::matches_at(bytes + at, needle)) return at;
    }
  }
  for (; i <= last_start; ++i)
    if (byte_search::matches_at(bytes + i, needle)) return i;
  return std::string_view::npos;
}

}  // namespace quorix
