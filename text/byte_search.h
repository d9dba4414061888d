#pragma once
// Finding delimiters in text a block (16 bytes with SSE2, else a machine
// word) at a time, with code of our own: on some systems the C library's
// memchr and memcmp are plain byte loops, and a search through
// std::string_view calls them once per candidate. Inline, so that a search
// for a constant needle compiles to code for that needle; a page's whole
// reading is built once for each block (see page_text.cpp), so that the
// SSE2 searches inline there as well.
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "text/byte_blocks.h"

namespace quorix {

namespace byte_search {

// A word at a time, the last word ending with the needle: the page's
// delimiters are fifteen bytes long and matched once per member each.
inline bool matches_at(const char* at, std::string_view needle) {
  const std::size_t length = needle.size();
  if (length < words::size) {
    for (std::size_t k = 0; k < length; ++k)
      if (at[k] != needle[k]) return false;
    return true;
  }
  for (std::size_t k = 0; k < length - words::size; k += words::size)
    if (words::load(at + k) != words::load(needle.data() + k)) return false;
  return words::load(at + length - words::size) == words::load(needle.data() + length - words::size);
}

template <class Block>
std::size_t find_byte_in(std::string_view text, char byte, std::size_t from) {
  const char* bytes = text.data();
  const std::size_t size = text.size();
  std::size_t i = from;
  for (; size >= Block::size && i <= size - Block::size; i += Block::size) {
    if (const auto marks = Block::equal(bytes + i, byte)) return i + Block::first(marks);
  }
  for (; i < size; ++i)
    if (bytes[i] == byte) return i;
  return std::string_view::npos;
}

// Only the places where both the needle's first and its last byte are in
// place are checked in full.
template <class Block>
std::size_t find_text_in(std::string_view text, std::string_view needle, std::size_t from) {
  const std::size_t size = text.size();
  const std::size_t length = needle.size();
  if (from > size || size - from < length) return std::string_view::npos;
  if (length == 0) return from;
  const char* bytes = text.data();
  const std::size_t last_start = size - length;
  std::size_t i = from;
  // A block of starts at a time while the last byte of the last start is in the text.
  for (; last_start >= Block::size - 1 && i <= last_start - (Block::size - 1); i += Block::size) {
    auto marks = Block::equal(bytes + i, needle.front()) & Block::equal(bytes + i + length - 1, needle.back());
    for (; marks != 0; marks &= marks - 1) {
      const std::size_t at = i + Block::first(marks);
      if (matches_at(bytes + at, needle)) return at;
    }
  }
  for (; i <= last_start; ++i)
    if (matches_at(bytes + i, needle)) return i;
  return std::string_view::npos;
}

// A needle of at most 16 bytes, with a copy in a block of 16, so that a
// compare of a whole block with it reads nothing beyond it.
struct ShortNeedle {
  constexpr explicit ShortNeedle(std::string_view needle) : text(needle) {
    for (std::size_t k = 0; k < needle.size(); ++k) block[k] = needle[k];
  }

  std::string_view text;
  char block[16] = {};
};

// Whether the text at `at`, with 16 bytes there to read, starts with
// `needle`, by one compare of a block.
[[gnu::target("sse2")]] inline bool starts_with(const char* at, const ShortNeedle& needle) {
  const unsigned wanted = (1u << needle.text.size()) - 1;
  return (Sse2Block::equal_bytes(at, needle.block) & wanted) == wanted;
}

// As find_text_in, for a short needle that is mostly found a few bytes from
// where the search starts: with SSE2, only the places of its first byte are
// looked at, a block at a time, each compared with the whole needle at once.
// A word at a time, such a compare costs more than the test of the needle's
// last byte that find_text_in makes first.
template <class Block>
std::size_t find_short_in(std::string_view text, const ShortNeedle& needle, std::size_t from) {
  if constexpr (!std::is_same_v<Block, Sse2Block>) {
    return find_text_in<Block>(text, needle.text, from);
  } else {
    const char* bytes = text.data();
    const std::size_t size = text.size();
    std::size_t i = from;
    // While each place in the block has 16 bytes to compare.
    for (; size >= Block::size + 15 && i <= size - Block::size - 15; i += Block::size) {
      for (auto marks = Block::equal(bytes + i, needle.text.front()); marks != 0; marks &= marks - 1) {
        const std::size_t at = i + Block::first(marks);
        if (starts_with(bytes + at, needle)) return at;
      }
    }
    return find_text_in<Block>(text, needle.text, i);
  }
}

}  // namespace byte_search

// The position of the first `byte` at or after `from`, or npos.
inline std::size_t find_byte(std::string_view text, char byte, std::size_t from) {
  if (use_sse2) return byte_search::find_byte_in<Sse2Block>(text, byte, from);
  return byte_search::find_byte_in<WordBlock>(text, byte, from);
}

// The position of the first `needle` at or after `from`, or npos; an empty
// needle is found at `from` when that is within the text.
inline std::size_t find_text(std::string_view text, std::string_view needle, std::size_t from) {
  if (use_sse2) return byte_search::find_text_in<Sse2Block>(text, needle, from);
  return byte_search::find_text_in<WordBlock>(text, needle, from);
}

// How many times `needle` (not empty) occurs without overlapping.
std::size_t count_text(std::string_view text, std::string_view needle);

}  // namespace quorix
