// str_to_int against a reference built on std::from_chars.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "page_text/integer_conversion.h"

namespace {

// Builds the expected result: optional leading spaces, one sign, an optional hex prefix, then
// digits that must fill the rest; nothing means str_to_int must reject the text.
std::optional<std::int32_t> reference(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  int base = 10;
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (text.starts_with(prefix)) {
      text.remove_prefix(prefix.size());
      base = 16;
      break;
    }
  }
  // Rejects a text with no digits, and a second sign such as "--5".
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  // Hex digits may fill all 32 bits and wrap around to a negative value, while decimal keeps to
  // the int32 range, which reaches one further on the negative side. Example: "$FFFFFFFF" gives
  // -1, "-2147483648" is accepted and "2147483648" is rejected.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
  if (magnitude > limit) return std::nullopt;
  const auto bits = static_cast<std::uint32_t>(magnitude);
  // Negating in unsigned arithmetic keeps 2147483648 from overflowing before the cast.
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Page text never holds a zero byte, and a message stops at one.
  if (text.find('\0') != std::string_view::npos) return 0;
  const auto expected = reference(text);
  try {
    if (quorix::str_to_int(text) != expected) std::abort();
  } catch (const std::runtime_error& error) {
    // A throw is correct only when the reference rejects the text, and the message must quote the
    // input exactly.
    if (expected || error.what() != "'" + std::string(text) + "' is not a valid integer value") std::abort();
  }
  return 0;
}
