#pragma once
// The extraction run: from the group reference in the input line to the
// complete result list, page by page, with its progress in the log panel.
// It ends with every member of the group or with a message that says what
// failed: a page the API refuses or fails to give is never skipped.
#include "page_fetch/page_fetcher.h"
#include "run/request_pace.h"
#include "run/retry_waits.h"
#include "run/run_window.h"

namespace quorix {

void extraction_run(RunWindow& window, PageFetcher& fetcher, RequestPace& pace, RetryWaits retry_waits = {});

}  // namespace quorix
