#pragma once
// A member's id, by which the API lists a group's members, ascending.
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorix {

// The uid field as a whole number: decimal digits alone, up to 2^64 - 1.
// Nothing for any other text (a sign, a blank, a field the member pattern
// stretched over more than the uid).
std::optional<std::uint64_t> member_id(std::string_view uid_field);

}  // namespace quorix
