#pragma once
// The extraction run: from the group reference in the input line to the
// complete result list, page by page, with its progress in the log panel.
// It ends with every member of the group or with a message that says what
// failed: a page the API refuses or fails to give is never skipped. A run
// whose later page failed keeps its place and may go on from that page.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "page_fetch/page_fetcher.h"
#include "run/page_reader.h"
#include "run/reading_position.h"
#include "run/request_pace.h"
#include "run/retry_waits.h"
#include "run/run_window.h"

namespace quorix {

// A later page failed for good; the message is the failure's. The run keeps
// the members read so far and may go on from that page.
class PageFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ExtractionRun {
 public:
  ExtractionRun(RunWindow& window, PageFetcher& fetcher, RequestPace& pace, RetryWaits retry_waits = {})
      : window_(window), fetcher_(fetcher), pace_(pace), retry_waits_(retry_waits) {}

  // A new run from the input line. Returns at its end, the whole list read
  // or page 0's message shown; throws PageFailed when a later page fails.
  void start();
  // Asks the failed page again with fresh tries and goes on to the end, as
  // `start` would have; throws PageFailed when a page fails again.
  void go_on();
  // A later page failed and the run may go on from it.
  bool stopped_at_a_page() const { return failed_page_ > 0; }

 private:
  void read_pages_from(int page);

  RunWindow& window_;
  PageFetcher& fetcher_;
  RequestPace& pace_;
  RetryWaits retry_waits_;
  // Where the run stands, kept through a failure for the run to go on.
  std::unique_ptr<PageReader> pages_;
  std::int32_t count_ = 0;
  std::optional<ReadingPosition> position_;  // from page 0 on
  int failed_page_ = 0;                      // 0: none
};

}  // namespace quorix
