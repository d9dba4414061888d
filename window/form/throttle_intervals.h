#pragma once
// Lets an action happen at most once per interval. The caller reads the clock
// (one that never goes back) and hands the reading in, so that tests need no
// waiting. The back ends' intervals are named here, where the tests read them.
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

// A run asks before every page; events wait at most this long of the run's
// work, which no person notices.
inline constexpr std::chrono::milliseconds event_processing_interval{10};
// The log panel's lines reach a native box at most this often while a run
// appends them: a thousand pages a second cannot be watched anyway.
inline constexpr std::chrono::milliseconds log_refresh_interval{200};

}  // namespace quorix
