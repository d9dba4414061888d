#include "extraction/byte_search.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace quorix {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7Fu;
constexpr std::uint64_t high_bits = 0x8080808080808080u;

std::uint64_t load(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

std::uint64_t broadcast(char byte) { return 0x0101010101010101u * static_cast<unsigned char>(byte); }

// The high bit of each byte of `word` that equals the byte of `pattern`, and
// of no other: no carry crosses from one byte to the next.
std::uint64_t equal_bytes(std::uint64_t word, std::uint64_t pattern) {
  const std::uint64_t x = word ^ pattern;
  return ~(((x & low_bits) + low_bits) | x) & high_bits;
}

// The offset of the byte whose high bit is the lowest one set.
static_assert(std::endian::native == std::endian::little, "the first byte in memory is the lowest");
std::size_t first_marked(std::uint64_t marks) { return static_cast<std::size_t>(std::countr_zero(marks)) / 8; }

bool matches_at(const char* at, std::string_view needle) {
  for (std::size_t k = 0; k < needle.size(); ++k)
    if (at[k] != needle[k]) return false;
  return true;
}

}  // namespace

std::size_t find_byte(std::string_view text, char byte, std::size_t from) {
  const char* bytes = text.data();
  const std::size_t size = text.size();
  const std::uint64_t pattern = broadcast(byte);
  std::size_t i = from;
  for (; size >= 8 && i <= size - 8; i += 8) {
    if (const std::uint64_t marks = equal_bytes(load(bytes + i), pattern)) return i + first_marked(marks);
  }
  for (; i < size; ++i)
    if (bytes[i] == byte) return i;
  return npos;
}

// Positions where both the needle's first and its last byte are in place are
// the only candidates checked in full.
std::size_t find_text(std::string_view text, std::string_view needle, std::size_t from) {
  const std::size_t size = text.size();
  const std::size_t length = needle.size();
  if (from > size || size - from < length) return npos;
  if (length == 0) return from;
  const char* bytes = text.data();
  const std::size_t last_start = size - length;
  const std::uint64_t first = broadcast(needle.front());
  const std::uint64_t last = broadcast(needle.back());
  std::size_t i = from;
  // Eight starts at a time while the last byte of the eighth is in the text.
  for (; last_start >= 7 && i <= last_start - 7; i += 8) {
    std::uint64_t marks = equal_bytes(load(bytes + i), first) & equal_bytes(load(bytes + i + length - 1), last);
    for (; marks != 0; marks &= marks - 1) {
      const std::size_t at = i + first_marked(marks);
      if (matches_at(bytes + at, needle)) return at;
    }
  }
  for (; i <= last_start; ++i)
    if (matches_at(bytes + i, needle)) return i;
  return npos;
}

}  // namespace quorix
