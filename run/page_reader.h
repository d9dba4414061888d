#pragma once
// One page of the run: fetched into the response buffer and tried again for
// as long as its failure may pass. An answer of the API that says it gets
// too many requests a second slows the client down and is asked again; a
// passing fault of a later page (the network's, a cut page, a 5xx, 408 or
// 429 status, the API's own errors 1 and 10) is tried seven times, over
// about a minute, or longer where the server asks for a longer wait, each
// wait named by the log's last line. Page 0 is tried once but for the rate
// limit. A request that met a kept connection already dead goes once more at
// once, on a new one: that is no try. Every wait, the network's too, lets the
// window handle its events; until page 0 is in, not its input, since the
// input line is still there.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "page_fetch/page_fetcher.h"
#include "run/request_pace.h"
#include "run/retry_waits.h"
#include "run/run_window.h"

namespace quorix {

struct PageOutcome {
  // By what the run does next: reads the members page now in the response
  // buffer; says the reference is wrong and clears the log (page 0 named an
  // invalid group); says only that the reference is wrong (page 0 brought no
  // answer: the network, the status); says why the page failed for good, the
  // API's own answer included.
  enum class Kind { members, invalid_group, failed_without_reason, failed_with_reason };
  Kind kind;
  std::string failure;  // the message, for failed_with_reason
};

class PageReader {
 public:
  PageReader(RunWindow& window, PageFetcher& fetcher, RequestPace& pace, RetryWaits retry_waits, std::string group_id)
      : window_(window), fetcher_(fetcher), pace_(pace), retry_waits_(retry_waits), group_id_(std::move(group_id)) {}

  // Page `page`, asked from `offset`. A failure's last page text is in the
  // response buffer already; a members page's stays here for the run to read
  // until `show_page_text`.
  PageOutcome read(int page, std::int32_t offset);
  // The members page's text, as converted, until it is shown.
  const std::string& page_text() const { return page_text_; }
  // Moves the page text read last into the response buffer, where the user
  // may type into it: the run must be done with it and must call this before
  // the window handles an event again. Nothing happens when it is there.
  void show_page_text();

 private:
  struct Try {
    PageOutcome outcome;
    bool passing = false;                     // may pass if tried again later
    bool rate_limited = false;                // the API's own answer that it gets too many requests
    bool slow_down = false;                   // that answer, or the server's status that says so
    std::chrono::milliseconds wait_asked{0};  // by the server, before the next try
  };

  Try try_once(int page, std::int32_t offset);
  Try read_page_text(int page, std::int32_t offset);
  std::string_view fetch(int page, std::int32_t offset);
  void wait(std::chrono::milliseconds duration, RunWait reason, int page);

  RunWindow& window_;
  PageFetcher& fetcher_;
  RequestPace& pace_;
  RetryWaits retry_waits_;
  std::string group_id_;
  // The response buffer's former text until a page is read into it, for its
  // memory: a page's worth of fresh memory costs page faults on every page.
  std::string page_text_;
  bool page_text_unshown_ = false;
};

}  // namespace quorix
