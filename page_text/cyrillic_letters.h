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

// Converts the letters whose pairs begin `bytes`, while at least 16 bytes
// are there, and writes each letter's byte to `out`, which takes eight bytes
// at a time: bytes past the letters converted may be overwritten. Returns how
// many letters it converted.
[[gnu::target("sse2")]] inline std::size_t convert_cyrillic_letters(const unsigned char* bytes, std::size_t available,
                                                                    char* out, unsigned char first_letter_byte) {
  std::size_t letters = 0;
  while (available - 2 * letters >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * letters));
    // One 16-bit lane a pair: the lead byte low, the second byte high.
    const __m128i lead = _mm_and_si128(block, _mm_set1_epi16(0x00FF));
    const __m128i second = _mm_srli_epi16(block, 8);
    const __m128i is_lead = _mm_cmpeq_epi16(_mm_and_si128(lead, _mm_set1_epi16(0xFE)), _mm_set1_epi16(0xD0));
    const __m128i is_second = _mm_cmpeq_epi16(_mm_and_si128(second, _mm_set1_epi16(0xC0)), _mm_set1_epi16(0x80));
    // The code point less U+0410: 0 to 63 for a letter.
    const __m128i letter = _mm_sub_epi16(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(lead, _mm_set1_epi16(1)), 6),
                                                      _mm_and_si128(second, _mm_set1_epi16(0x3F))),
                                         _mm_set1_epi16(0x10));
    const __m128i is_letter =
        _mm_cmpeq_epi16(_mm_and_si128(letter, _mm_set1_epi16(static_cast<short>(0xFFC0))), _mm_setzero_si128());
    const __m128i converted = _mm_add_epi16(letter, _mm_set1_epi16(first_letter_byte));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + letters), _mm_packus_epi16(converted, converted));
    const auto marks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(is_lead, is_second), is_letter)));
    const auto run = static_cast<std::size_t>(std::countr_one(marks)) / 2;
    letters += run;
    if (run < 8) break;
  }
  return letters;
}

}  // namespace quorix
