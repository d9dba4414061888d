#pragma once
// UTF-8 to Unicode, for the answers' bytes and the program's own texts alike.
// Well-formed UTF-8 of every length decodes. Each malformed, truncated,
// overlong or surrogate-encoding sequence, and each zero byte, becomes one
// U+FFFD; decoding goes on at the next byte that can start a sequence, so no
// text around a fault is lost.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quorix {

// The code point of the sequence at text[i], or U+FFFD for a fault; moves i
// past the sequence, or past the fault up to the next byte that can start one.
char32_t next_code_point(std::string_view text, std::size_t& i);

// Decodes `text` in one pass: each run of ASCII bytes (the zero byte is a
// fault) goes to out.ascii(bytes, count), every other character to
// out.code_point(c).
template <class Out>
void decode_utf8_into(std::string_view text, Out& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    // Most of a page is ASCII: take eight bytes at a time while none is a
    // zero byte or above 0x7F.
    const std::size_t run = i;
    while (size - i >= 8) {
      std::uint64_t block;
      std::memcpy(&block, bytes + i, 8);
      const std::uint64_t zero_bytes = (block - 0x0101010101010101u) & ~block;
      if (((block | zero_bytes) & 0x8080808080808080u) != 0) break;
      i += 8;
    }
    while (i < size && bytes[i] != 0 && bytes[i] < 0x80) ++i;
    if (i > run) out.ascii(bytes + run, i - run);
    if (i == size) break;
    // The common two-byte (Cyrillic) sequence without a call.
    const unsigned char lead = bytes[i];
    if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80) {
      out.code_point(static_cast<char32_t>(((lead & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu)));
      i += 2;
    } else {
      out.code_point(next_code_point(text, i));
    }
  }
}

// The UTF-16 units of `c` written to units[0] and on: one, or a surrogate
// pair above U+FFFF. Returns how many.
inline std::size_t utf16_units(char32_t c, char16_t* units) {
  if (c <= 0xFFFF) {
    units[0] = static_cast<char16_t>(c);
    return 1;
  }
  const char32_t offset = c - 0x10000;
  units[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
  units[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
  return 2;
}

// UTF-16 code units, characters above U+FFFF as surrogate pairs.
std::u16string decode_utf8(std::string_view text);

}  // namespace quorix
