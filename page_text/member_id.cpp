#include "page_text/member_id.h"

namespace quorix::member_id_parts {

// Nineteen digits never reach 2^64, so only a longer field pays for the
// overflow test.
std::optional<std::uint64_t> digit_by_digit(std::string_view field) {
  const bool may_overflow = field.size() > 19;
  std::uint64_t id = 0;
  for (const char c : field) {
    const auto digit = static_cast<unsigned char>(c - '0');
    if (digit > 9) return std::nullopt;
    if (!may_overflow) {
      id = id * 10 + digit;
    } else if (__builtin_mul_overflow(id, 10u, &id) || __builtin_add_overflow(id, digit, &id)) {
      return std::nullopt;
    }
  }
  return id;
}

}  // namespace quorix::member_id_parts
