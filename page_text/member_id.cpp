#include "page_text/member_id.h"

#include <limits>

namespace quorix {

std::optional<std::uint64_t> member_id(std::string_view uid_field) {
  if (uid_field.empty()) return std::nullopt;
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t id = 0;
  for (const char c : uid_field) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (id > (most - digit) / 10) return std::nullopt;
    id = id * 10 + digit;
  }
  return id;
}

}  // namespace quorix
