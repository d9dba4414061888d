#pragma once
// A wait for a socket, cut into slices of at most `wait_slice` so that the
// caller's work runs between them. Only the slices count against the limit:
// whatever the caller does between them, however long, does not.
#include <algorithm>
#include <chrono>

#include "platform/socket.h"

namespace quorix {

// `wait_once(slice)` waits at most `slice` and answers whether the socket is
// ready. True when it became ready within `limit`; a limit of 0 asks once.
// `now` reads a clock that never goes back.
template <class WaitOnce, class Now = decltype(&std::chrono::steady_clock::now)>
bool wait_in_slices(std::chrono::milliseconds limit, const WhileWaiting& while_waiting, WaitOnce wait_once,
                    Now now = &std::chrono::steady_clock::now) {
  auto left = std::max(limit, std::chrono::milliseconds::zero());
  for (;;) {
    const auto slice = std::min(left, wait_slice);
    const auto start = now();
    if (wait_once(slice)) return true;
    // A slice cut short (a signal) still counts whole, so the wait ends.
    left -= std::max(slice, std::chrono::ceil<std::chrono::milliseconds>(now() - start));
    if (left <= std::chrono::milliseconds::zero()) return false;
    if (while_waiting) while_waiting();
  }
}

}  // namespace quorix
