#include "page_text/member_id.h"

#include <cstring>

namespace quorix {
namespace {

constexpr std::uint64_t ones = 0x0101010101010101;
constexpr std::uint64_t high_bits = ones * 0x80;

// The value of eight ASCII digits, the first in the lowest byte, each pair
// then each four joined by one multiplication: no loop whose end depends on
// the length, which changes from member to member.
std::uint64_t eight_digits(std::uint64_t digits) {
  digits -= ones * '0';
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
  digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFF;
  return (digits * 10000 + (digits >> 32)) & 0xFFFFFFFF;
}

// A byte below '0' or above '9' sets its own high bit: a borrow or carry only
// runs on from a byte that is flagged itself.
bool all_digits(std::uint64_t bytes) { return (((bytes + ones * 0x46) | (bytes - ones * '0')) & high_bits) == 0; }

// Four to eight digits, as two loads that overlap, each within the field;
// the missing leading digits are zeros.
std::optional<std::uint64_t> four_to_eight_digits(std::string_view field) {
  const std::size_t missing = 8 - field.size();
  std::uint32_t first, last;
  std::memcpy(&first, field.data(), 4);
  std::memcpy(&last, field.data() + field.size() - 4, 4);
  const std::uint64_t leading_zeros = missing == 0 ? 0 : (ones * '0') >> (8 * (8 - missing));
  const std::uint64_t bytes = (std::uint64_t{last} << 32) | (std::uint64_t{first} << (8 * missing)) | leading_zeros;
  if (!all_digits(bytes)) return std::nullopt;
  return eight_digits(bytes);
}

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

}  // namespace

// Read for every member of every page: ids of four to sixteen digits, the
// ones the API gives, are read eight digits at a time; nineteen digits never
// reach 2^64, so only a longer field pays for the overflow test.
std::optional<std::uint64_t> member_id(std::string_view uid_field) {
  const std::size_t size = uid_field.size();
  if (size == 0) return std::nullopt;
  if (size < 4 || size > 16) return digit_by_digit(uid_field);
  if (size <= 8) return four_to_eight_digits(uid_field);
  const auto high = member_id(uid_field.substr(0, size - 8));
  const auto low = four_to_eight_digits(uid_field.substr(size - 8));
  if (!high || !low) return std::nullopt;
  return *high * 100000000 + *low;
}

}  // namespace quorix
