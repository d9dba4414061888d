/*
 * Tells whether a single-byte table gives the 64 letters from U+0410 consecutive bytes in their
 * order, and from which byte.
 */
#include "page_text/cyrillic_letters.h"

namespace quorix {

std::optional<unsigned char> cyrillic_letters_start(const SingleByteTable& table) {
  constexpr char16_t first_letter = 0x0410;
  constexpr unsigned letters = 64;
  const auto start = static_cast<unsigned char>(table[first_letter]);
  // A start above 0xC0 would run the letters past 0xFF.
  if (start + letters > 0x100) return std::nullopt;
  for (unsigned k = 0; k < letters; ++k)
    if (static_cast<unsigned char>(table[first_letter + k]) != start + k) return std::nullopt;
  return start;
}

}  // namespace quorix
