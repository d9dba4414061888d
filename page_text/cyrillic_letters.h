#pragma once
// The basic Cyrillic letters, U+0410 to U+044F, eight at a time: most of a
// page's names. Their UTF-8 pairs differ only in the lead byte's last bit and
// the second byte's last six bits, and a code page such as 1251 holds them
// as one run of bytes in their own order, so a block of sixteen bytes
// converts with a few SSE2 steps where one letter at a time takes a table
// look-up and a test of each byte.
#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <optional>

#include "platform/ansi_code_page.h"

namespace quorix {

// The byte of U+0410 when the 64 letters take the bytes from it on in their
// order; nothing for any other code page.
std::optional<unsigned char> cyrillic_letters_start(const SingleByteTable& table);

// Converts the letters whose pairs begin the 16 bytes at `bytes`, up to
// eight, and writes each letter's byte to `out`, eight bytes whatever the
// count: bytes past the letters converted may be overwritten. Returns how
// many letters it converted.
[[gnu::target("sse2")]] inline std::size_t convert_cyrillic_block(const unsigned char* bytes, char* out,
                                                                  unsigned char first_letter_byte) {
  // One 16-bit lane a pair: the lead byte low, the second byte high.
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  // A lead byte D0 or D1 and a second byte 80 to BF, in one test of the lane.
  const __m128i is_pair = _mm_cmpeq_epi16(_mm_and_si128(block, _mm_set1_epi16(static_cast<short>(0xC0FE))),
                                          _mm_set1_epi16(static_cast<short>(0x80D0)));
  // The code point less U+0410: 0 to 63 for a letter.
  const __m128i letter = _mm_sub_epi16(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(block, _mm_set1_epi16(1)), 6),
                                                    _mm_and_si128(_mm_srli_epi16(block, 8), _mm_set1_epi16(0x3F))),
                                       _mm_set1_epi16(0x10));
  const __m128i is_letter =
      _mm_cmpeq_epi16(_mm_and_si128(letter, _mm_set1_epi16(static_cast<short>(0xFFC0))), _mm_setzero_si128());
  const __m128i converted = _mm_add_epi16(letter, _mm_set1_epi16(first_letter_byte));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(converted, converted));
  const auto marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(is_pair, is_letter)));
  return static_cast<std::size_t>(std::countr_one(marks)) / 2;
}

}  // namespace quorix
