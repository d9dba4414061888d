#pragma once
// Looking at text a machine word at a time (four or eight bytes): the tests
// on every byte of a word at once that the searches and the decoder use.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorix::words {

using Word = std::size_t;
inline constexpr std::size_t size = sizeof(Word);
inline constexpr Word ones = ~Word{0} / 0xFF;  // 0x01 in every byte
inline constexpr Word low_bits = ones * 0x7F;
inline constexpr Word high_bits = ones * 0x80;

inline Word load(const void* bytes) {
  Word word;
  std::memcpy(&word, bytes, size);
  return word;
}

inline void store(void* bytes, Word word) { std::memcpy(bytes, &word, size); }

// Copies `count` bytes a word at a time: for the short pieces of text that a
// call to the C library's memcpy would cost more than the copying. The last
// piece is a whole one that overlaps the one before, never a byte loop: most
// pieces are names of a few bytes. The two texts must not overlap.
inline void copy_short(char* to, const char* from, std::size_t count) {
  const auto copy_two = [&](auto piece) {
    constexpr std::size_t width = sizeof piece;
    std::memcpy(&piece, from, width);
    std::memcpy(to, &piece, width);
    std::memcpy(&piece, from + count - width, width);
    std::memcpy(to + count - width, &piece, width);
  };
  if (count >= size) {
    for (std::size_t k = 0; count - k > size; k += size) store(to + k, load(from + k));
    store(to + count - size, load(from + count - size));
  } else if (count >= 4) {
    copy_two(std::uint32_t{});
  } else if (count >= 2) {
    copy_two(std::uint16_t{});
  } else if (count == 1) {
    *to = *from;
  }
}

inline Word broadcast(unsigned char byte) { return ones * byte; }

// The high bit of each byte of `word` that is zero, and of no other: no carry
// crosses from one byte to the next.
inline Word zero_bytes(Word word) { return ~(((word & low_bits) + low_bits) | word) & high_bits; }

// The high bit of each byte of `word` that is zero or above 0x7F: the bytes
// that end a run of ASCII characters.
inline Word zero_or_high_bytes(Word word) { return zero_bytes(word) | (word & high_bits); }

// The offset of the byte whose high bit is the lowest one set.
static_assert(std::endian::native == std::endian::little, "the first byte in memory is the lowest");
inline std::size_t first_marked(Word marks) { return static_cast<std::size_t>(std::countr_zero(marks)) / 8; }

}  // namespace quorix::words
