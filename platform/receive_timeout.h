#pragma once
// A receive's wait as the socket's own receive timeout, so that a wait costs
// one system call. The option's 0 means no limit at all, so a wait of 0 polls
// instead; the option is set only when the limit changes.
#include <algorithm>
#include <chrono>

namespace quorix {

class ReceiveTimeout {
 public:
  // Before a receive that may wait `limit`: `poll_readable()` answers whether
  // a byte waits now, `set_option(ms)` sets the socket's timeout. False when a
  // poll found nothing, so the receive must not block.
  template <class Poll, class SetOption>
  bool prepare(std::chrono::milliseconds limit, Poll poll_readable, SetOption set_option) {
    if (limit.count() <= 0) return poll_readable();
    const long long ms = std::min<long long>(limit.count(), 0x7fffffff);
    if (ms != option_ms_) {
      set_option(ms);
      option_ms_ = ms;
    }
    return true;
  }

 private:
  long long option_ms_ = 0;  // none set
};

}  // namespace quorix
