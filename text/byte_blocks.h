#pragma once
// Looking at text a block of bytes at a time: 16 bytes with SSE2 where the
// processor has it, a machine word (four or eight bytes) where it has not.
// Both blocks answer the same questions, so each search is written once for
// both. A 32-bit program may meet a processor without SSE2: its own code is
// built without, and the SSE2 block is only entered through the functions
// that are built for it, chosen by `use_sse2`.
#include <emmintrin.h>

#include <bit>
#include <cstddef>

#include "text/words.h"

namespace quorix {

// Whether the processor has SSE2, read once at start-up. Tests set it to
// run the fallback on any machine.
extern bool use_sse2;
bool sse2_present();

// Marks: one bit or byte flag per byte of the block, the first byte lowest.
struct WordBlock {
  static constexpr std::size_t size = words::size;
  using Marks = words::Word;

  // The bytes equal to `byte`.
  static Marks equal(const char* at, char byte) {
    return words::zero_bytes(words::load(at) ^ words::broadcast(static_cast<unsigned char>(byte)));
  }
  // The bytes from `low` to `high` once bit 0x20 is set in them: from `{`
  // to `}` finds braces, brackets, backslashes and `|`.
  static Marks in_range_with_0x20(const char* at, unsigned char low, unsigned char high) {
    const Marks bytes = words::load(at) | words::broadcast(0x20);
    Marks marks = 0;
    for (unsigned byte = low; byte <= high; ++byte)
      marks |= words::zero_bytes(bytes ^ words::broadcast(static_cast<unsigned char>(byte)));
    return marks;
  }
  // The bytes that end a run of ASCII characters: zero or above 0x7F.
  static Marks stops(const unsigned char* at) { return words::zero_or_high_bytes(words::load(at)); }
  static std::size_t first(Marks marks) { return words::first_marked(marks); }
  // Copies 16 bytes.
  static void copy_16(char* to, const char* from) {
    for (std::size_t k = 0; k < 16; k += size) words::store(to + k, words::load(from + k));
  }
};

struct Sse2Block {
  static constexpr std::size_t size = 16;
  using Marks = unsigned;

  [[gnu::target("sse2")]] static Marks equal(const char* at, char byte) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<Marks>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(byte))));
  }
  [[gnu::target("sse2")]] static Marks in_range_with_0x20(const char* at, unsigned char low, unsigned char high) {
    const __m128i block = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), _mm_set1_epi8(0x20));
    const __m128i above_low = _mm_sub_epi8(block, _mm_set1_epi8(static_cast<char>(low)));
    const __m128i in_range =
        _mm_cmpeq_epi8(_mm_min_epu8(above_low, _mm_set1_epi8(static_cast<char>(high - low))), above_low);
    return static_cast<Marks>(_mm_movemask_epi8(in_range));
  }
  [[gnu::target("sse2")]] static Marks stops(const unsigned char* at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<Marks>(_mm_movemask_epi8(_mm_or_si128(block, _mm_cmpeq_epi8(block, _mm_setzero_si128()))));
  }
  static std::size_t first(Marks marks) { return static_cast<std::size_t>(std::countr_zero(marks)); }
  // The bytes of the block at `at` equal to those of the block at `other`.
  [[gnu::target("sse2")]] static Marks equal_bytes(const char* at, const char* other) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<Marks>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_loadu_si128(reinterpret_cast<const __m128i*>(other)))));
  }
  // Copies 16 bytes.
  [[gnu::target("sse2")]] static void copy_16(char* to, const char* from) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
  }
};

}  // namespace quorix
