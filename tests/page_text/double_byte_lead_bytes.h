#pragma once
// The lead bytes of the double-byte code pages the tests read pages in.
#include <cstddef>

#include "platform/ansi_code_page.h"

namespace quorix::test_support {

// Code page 932: 0x81 to 0x9F and 0xE0 to 0xFC. In it "ソ" is 83 5C, "表"
// 95 5C, and the Cyrillic "м" 84 7D, whose second bytes are "\" and "}".
inline LeadBytes lead_bytes_like_932() {
  LeadBytes lead{};
  for (int byte = 0x81; byte <= 0xFE; ++byte)
    lead[static_cast<std::size_t>(byte)] = byte <= 0x9F || (byte >= 0xE0 && byte <= 0xFC);
  return lead;
}

// Code page 936: every byte from 0x81 to 0xFE.
inline LeadBytes lead_bytes_like_936() {
  LeadBytes lead{};
  for (int byte = 0x81; byte <= 0xFE; ++byte) lead[static_cast<std::size_t>(byte)] = true;
  return lead;
}

}  // namespace quorix::test_support
