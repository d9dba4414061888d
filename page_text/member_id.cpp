#include "page_text/member_id.h"

namespace quorix {

// Read for every member of every page: nineteen digits never reach 2^64,
// so only a longer field pays for the overflow test.
std::optional<std::uint64_t> member_id(std::string_view uid_field) {
  if (uid_field.empty()) return std::nullopt;
  const bool may_overflow = uid_field.size() > 19;
  std::uint64_t id = 0;
  for (const char c : uid_field) {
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

}  // namespace quorix
