#pragma once
// What the run needs of the members API, one page of up to 1000 members, and
// what any fetcher gives it: below both, so neither reaches up to the other.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorix {

// Members a page holds at most: the request's count, the step of the
// offsets and the divisor of the member count.
inline constexpr int page_size = 1000;

// A fetch that delivered no answer. `passing` when the same request may well
// succeed a moment later: the network or the server had a hiccup (a socket
// error, a timeout, a cut answer, a 5xx status), not a refusal.
// The failure of an answer cut short, which the run also names for a page
// text that does not close. English on purpose, like every failure text.
inline constexpr const char* connection_closed = "Connection Closed Gracefully.";

class FetchError : public std::runtime_error {
 public:
  FetchError(const std::string& message, bool passing) : std::runtime_error(message), passing_(passing) {}
  bool passing() const { return passing_; }

 private:
  bool passing_;
};

class PageFetcher {
 public:
  virtual ~PageFetcher() = default;
  // The raw body bytes of a success answer for the page of members from
  // `offset` on; throws FetchError with the failure's message otherwise.
  // `room`, a former answer, lends its memory, so that a run's pages need no
  // fresh memory each; nothing of its bytes remains.
  virtual std::string fetch_page(std::string_view group_id, std::int32_t offset, std::string room) = 0;
};

}  // namespace quorix
