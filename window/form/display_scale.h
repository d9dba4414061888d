#pragma once
// The window's definition gives every length in pixels at 96 dpi; on a
// display of another scale each number becomes number * dpi / 96, rounded
// half away from zero as the system's MulDiv rounds, so at 96 dpi every
// number stays exactly as defined.
namespace quorix {

inline constexpr int defined_dpi = 96;

constexpr int scaled_length(int length, int dpi) {
  const long long product = static_cast<long long>(length) * dpi;
  const long long half = defined_dpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / defined_dpi : (product - half) / defined_dpi);
}

}  // namespace quorix
