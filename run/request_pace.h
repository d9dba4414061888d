#pragma once
// How far apart the members API's requests start. Without limit at first;
// once the API has answered that it gets too many requests a second, at most
// three a second from then on, for as long as the client lives, so that a
// limited API is met at its pace instead of being hit again.
#include <chrono>
#include <optional>

namespace quorix {

class RequestPace {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds limited_gap{340};

  void slow_down() { limited_ = true; }
  // How long to wait at `now` before the next request may start.
  std::chrono::milliseconds wait_before_request(TimePoint now) const {
    if (!limited_ || !last_start_) return {};
    const auto due = *last_start_ + limited_gap;
    return now >= due ? std::chrono::milliseconds{} : std::chrono::ceil<std::chrono::milliseconds>(due - now);
  }
  void request_started(TimePoint now) { last_start_ = now; }

 private:
  bool limited_ = false;
  std::optional<TimePoint> last_start_;
};

}  // namespace quorix
