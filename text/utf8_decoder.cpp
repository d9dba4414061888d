/*
 * Decodes one UTF-8 sequence at a time, checking the lead byte and a narrowed range for the second
 * byte. Each fault becomes one U+FFFD that also swallows the bytes up to the next possible lead.
 * decode_utf8 runs decode_utf8_into over a UTF-16 buffer.
 */
#include "text/utf8_decoder.h"

namespace quorix {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// 0xC0 and 0xC1 would only start overlong forms, leads above 0xF4 exceed U+10FFFF, and
// continuation bytes never start a sequence.
bool can_start_sequence(unsigned char byte) { return byte < 0x80 || (byte >= 0xC2 && byte <= 0xF4); }

struct Sequence {
  std::size_t length;  // 0 when malformed
  char32_t code_point;
};

// One well-formed multi-byte sequence at the start of `bytes`, by the ranges
// of the Unicode standard: no overlong forms, no surrogates, nothing above
// U+10FFFF.
Sequence read_sequence(const unsigned char* bytes, std::size_t available) {
  const unsigned char lead = bytes[0];
  std::size_t length = 0;
  char32_t code_point = 0;
  // E0 needs a second byte of at least A0, excluding overlong forms; ED at most 9F, excluding
  // surrogates; F0 at least 90; F4 at most 8F, keeping below U+10FFFF.
  unsigned char second_min = 0x80;
  unsigned char second_max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0Fu;
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07u;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    return {0, 0};
  }
  if (available < length) return {0, 0};
  if (bytes[1] < second_min || bytes[1] > second_max) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if (!is_continuation(bytes[i])) return {0, 0};
    code_point = (code_point << 6) | (bytes[i] & 0x3Fu);
  }
  return {length, code_point};
}

}  // namespace

Decoded decode_at(std::string_view text, std::size_t at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const unsigned char lead = bytes[at];
  // A zero byte is not taken as ASCII: read_sequence rejects it, so it becomes U+FFFD. `at` must
  // be inside the text.
  if (lead != 0 && lead < 0x80) return {lead, at + 1};
  const Sequence sequence = read_sequence(bytes + at, size - at);
  if (sequence.length == 0) {
    // For E0 80 41, the second byte is below A0, so the fault skips the 80 and decoding resumes at
    // 41, giving U+FFFD and then "A".
    std::size_t next = at + 1;
    while (next < size && !can_start_sequence(bytes[next])) ++next;
    return {replacement, next};
  }
  return {sequence.code_point, at + sequence.length};
}

std::u16string decode_utf8(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  Utf16Out units{out.data()};
  decode_utf8_into(text, units);
  // Cuts the one-unit-per-byte buffer down to the units written.
  out.resize(static_cast<std::size_t>(units.units - out.data()));
  return out;
}

}  // namespace quorix
