// The member id, read eight digits at a time, against a plain reading of one
// digit at a time that stops at the first byte that is no digit or the first
// step past 2^64 - 1.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "page_text/member_id.h"

namespace {

std::optional<std::uint64_t> plain_member_id(std::string_view field) {
  if (field.empty()) return std::nullopt;
  std::uint64_t id = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (id > (UINT64_MAX - digit) / 10) return std::nullopt;
    id = id * 10 + digit;
  }
  return id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view field(reinterpret_cast<const char*>(data), size);
  if (quorix::member_id(field) != plain_member_id(field)) std::abort();
  return 0;
}
