#pragma once
// Lets an action happen at most once per interval. The caller reads the clock
// (one that never goes back) and hands the reading in, so that tests need no
// waiting.
#include <chrono>
#include <optional>

namespace quorix {

class Throttle {
 public:
  explicit Throttle(std::chrono::milliseconds interval) : interval_(interval) {}
  // The interval has passed since the action last happened, or it never has.
  bool due(std::chrono::milliseconds now) const { return !last_ || now - *last_ >= interval_; }
  void happened(std::chrono::milliseconds now) { last_ = now; }

 private:
  std::chrono::milliseconds interval_;
  std::optional<std::chrono::milliseconds> last_;
};

}  // namespace quorix
