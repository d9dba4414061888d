#pragma once
// The waits before a page that failed in passing is asked again, divided by
// `divisor`: the program waits them whole; the build the end-to-end tests
// drive divides them, so that a minute of retries passes in seconds there,
// and whatever it shows of such a wait is the divided figure. The second
// after a rate limit is the API's pace, never divided.
#include <chrono>

namespace quorix {

struct RetryWaits {
  int divisor = 1;
  std::chrono::milliseconds operator()(std::chrono::milliseconds whole) const { return whole / divisor; }
};

}  // namespace quorix
