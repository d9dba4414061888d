#pragma once
// A member's id, by which the API lists a group's members, ascending.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace quorix {

// The steps of member_id below.
namespace member_id_parts {

constexpr std::uint32_t ones = 0x01010101;
constexpr std::uint32_t zeros = ones * '0';

// Whether four bytes are all ASCII digits. A byte below '0' or above '9'
// sets its own high bit: a borrow or carry only runs on from a byte that is
// flagged itself.
inline bool four_are_digits(std::uint32_t bytes) {
  return (((bytes + ones * 0x46) | (bytes - zeros)) & ones * 0x80) == 0;
}

// The value of four ASCII digits, the first in the lowest byte: each pair,
// then the two pairs joined by one multiplication, in 32 bits, which the
// 32-bit program has.
inline std::uint32_t four_digits(std::uint32_t digits) {
  digits -= zeros;
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF;
  return (digits * 100 + (digits >> 16)) & 0xFFFF;
}

// Four to eight digits, as two loads that overlap, each within the field:
// the last four, and those before them behind leading zeros. No loop whose
// end depends on the length, which changes from member to member.
inline std::optional<std::uint64_t> four_to_eight_digits(std::string_view field) {
  std::uint32_t first, last;
  std::memcpy(&first, field.data(), 4);
  std::memcpy(&last, field.data() + field.size() - 4, 4);
  const auto leading = static_cast<std::uint32_t>(((std::uint64_t{first} << 32) | zeros) >> (8 * (field.size() - 4)));
  if (!four_are_digits(leading) || !four_are_digits(last)) return std::nullopt;
  return std::uint64_t{four_digits(leading)} * 10000 + four_digits(last);
}

// Any length, with the overflow test where twenty digits or more may need it.
std::optional<std::uint64_t> digit_by_digit(std::string_view field);

}  // namespace member_id_parts

// The uid field as a whole number: decimal digits alone, up to 2^64 - 1.
// Nothing for any other text (a sign, a blank, a field the member pattern
// stretched over more than the uid). Inline, as the run reads it for every
// member of every page: ids of four to sixteen digits, the ones the API
// gives, are read eight digits at a time.
inline std::optional<std::uint64_t> member_id(std::string_view uid_field) {
  using namespace member_id_parts;
  const std::size_t size = uid_field.size();
  if (size == 0) return std::nullopt;
  if (size < 4 || size > 16) return digit_by_digit(uid_field);
  if (size <= 8) return four_to_eight_digits(uid_field);
  const std::string_view leading = uid_field.substr(0, size - 8);
  const auto high = leading.size() < 4 ? digit_by_digit(leading) : four_to_eight_digits(leading);
  const auto low = four_to_eight_digits(uid_field.substr(size - 8));
  if (!high || !low) return std::nullopt;
  return *high * 100000000 + *low;
}

}  // namespace quorix
