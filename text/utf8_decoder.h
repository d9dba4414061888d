#pragma once
// UTF-8 to Unicode, for the answers' bytes and the program's own texts alike.
// Well-formed UTF-8 of every length decodes. Each malformed, truncated,
// overlong or surrogate-encoding sequence, and each zero byte, becomes one
// U+FFFD; decoding goes on at the next byte that can start a sequence, so no
// text around a fault is lost.
#include <string>
#include <string_view>

#include "text/byte_blocks.h"

namespace quorix {

struct Decoded {
  char32_t code_point;
  std::size_t next;  // where the next sequence starts
};

// The code point of the sequence at text[at], or U+FFFD for a fault, which
// reaches up to the next byte that can start a sequence.
Decoded decode_at(std::string_view text, std::size_t at);

// Decodes what begins at text[at], a byte that is zero or above 0x7F: a run
// of two-byte sequences, or else one character or fault, each to
// out.code_point(c). Returns where decoding goes on.
template <class Out>
std::size_t decode_other_characters(std::string_view text, std::size_t at, Out& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  // The names are mostly two-byte (Cyrillic) sequences: those go without a call.
  std::size_t i = at;
  while (i + 1 < size && bytes[i] >= 0xC2 && bytes[i] <= 0xDF && (bytes[i + 1] & 0xC0) == 0x80) {
    out.code_point(static_cast<char32_t>(((bytes[i] & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu)));
    i += 2;
  }
  if (i > at) return i;
  const Decoded decoded = decode_at(text, at);
  out.code_point(decoded.code_point);
  return decoded.next;
}

// Decodes `text` in one pass: each run of ASCII bytes (the zero byte is a
// fault) goes to out.ascii(bytes, count), every other character to
// out.code_point(c). `Block` is how many bytes the ASCII runs are looked at
// at once (byte_blocks.h).
template <class Block = WordBlock, class Out>
void decode_utf8_into(std::string_view text, Out& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    // Most of a page is ASCII: a block at a time up to the first byte that
    // is zero or above 0x7F.
    const std::size_t run = i;
    for (; size - i >= Block::size; i += Block::size) {
      if (const auto stops = Block::stops(bytes + i)) {
        i += Block::first(stops);
        break;
      }
    }
    while (i < size && bytes[i] != 0 && bytes[i] < 0x80) ++i;
    if (i > run) out.ascii(bytes + run, i - run);
    if (i < size) i = decode_other_characters(text, i, out);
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

// Writes UTF-16 for decode_utf8_into into a buffer of one unit per byte,
// which is always enough: only a four-byte sequence gives two units.
struct Utf16Out {
  char16_t* units;
  void ascii(const unsigned char* bytes, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) units[k] = bytes[k];
    units += count;
  }
  void code_point(char32_t c) { units += utf16_units(c, units); }
};

// UTF-16 code units, characters above U+FFFF as surrogate pairs.
std::u16string decode_utf8(std::string_view text);

}  // namespace quorix
