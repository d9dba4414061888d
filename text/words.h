#pragma once
// Looking at text a machine word at a time (four or eight bytes): the tests
// on every byte of a word at once that the searches and the decoder use.
#include <bit>
#include <cstddef>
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
// call to the C library's memcpy would cost more than the copying.
inline void copy_short(char* to, const char* from, std::size_t count) {
  std::size_t k = 0;
  for (; count - k >= size; k += size) store(to + k, load(from + k));
  for (; k < count; ++k) to[k] = from[k];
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
