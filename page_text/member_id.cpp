#include "page_text/member_id.h"

namespace quorix {

// Read for every member of every page: no division a digit, the overflow
// told by the processor.
std::optional<std::uint64_t> member_id(std::string_view uid_field) {
  if (uid_field.empty()) return std::nullopt;
  std::uint64_t id = 0;
  for (const char c : uid_field) {
    const auto digit = static_cast<unsigned char>(c - '0');
    if (digit > 9) return std::nullopt;
    if (__builtin_mul_overflow(id, 10u, &id) || __builtin_add_overflow(id, digit, &id)) return std::nullopt;
  }
  return id;
}

}  // namespace quorix
