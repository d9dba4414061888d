#pragma once
// What the run needs of the members API, one page of up to 1000 members, and
// what any fetcher gives it: below both, so neither reaches up to the other.
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorix {

// Members a page holds at most: the request's count, the step of the
// offsets and the divisor of the member count.
inline constexpr int page_size = 1000;

// The failure of an answer cut short, which the run also names for a page
// text that does not close. English on purpose, like every failure text.
inline constexpr const char* connection_closed = "Connection Closed Gracefully.";

// What else a failure may tell whoever asks again.
struct FetchHints {
  // The server said it gets too many requests ("429 Too Many Requests").
  bool slow_down = false;
  // The wait the server asked for before the next try ("Retry-After").
  std::chrono::seconds wait_asked{0};
  // A kept connection failed before the first byte of its answer: it was
  // dead already, so the request got no answer and may go again at once,
  // on a new connection.
  bool unanswered_on_kept_connection = false;
};

// A fetch that delivered no answer. `passing` when the same request may well
// succeed a moment later: the network or the server had a hiccup (a socket
// error, a timeout, a cut answer, a 5xx, 408 or 429
// status), not a refusal.
class FetchError : public std::runtime_error {
 public:
  FetchError(const std::string& message, bool passing, FetchHints hints = {})
      : std::runtime_error(message), passing_(passing), hints_(hints) {}
  bool passing() const { return passing_; }
  const FetchHints& hints() const { return hints_; }

 private:
  bool passing_;
  FetchHints hints_;
};

// Called at least every 100 ms while a fetch waits for the network; the
// time it takes counts against no limit of the fetch, and what it throws
// leaves the fetch.
using WhileFetchWaits = std::function<void()>;

class PageFetcher {
 public:
  virtual ~PageFetcher() = default;
  // A run begins: the fetcher looks its host up again at its next fetch,
  // and not again until the next run.
  virtual void run_starts() = 0;
  // The raw body bytes of a success answer for the page of members from
  // `offset` on, valid until the next fetch: a page is read where it was
  // received, not copied out. Throws FetchError with the failure's message
  // otherwise.
  virtual std::string_view fetch_page(std::string_view group_id, std::int32_t offset,
                                      const WhileFetchWaits& while_waiting) = 0;
};

}  // namespace quorix
