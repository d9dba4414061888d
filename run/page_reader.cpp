#include "run/page_reader.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>

#include "page_text/page_text.h"
#include "page_text/whole_object.h"
#include "text/ascii_text.h"

namespace quorix {
namespace {

using std::chrono::milliseconds;

// "Too many requests per second": the same page again after a second, at
// most six answers of it in a row.
constexpr std::string_view rate_limited_code = "6";
constexpr int rate_limited_answers_in_a_row = 6;
constexpr milliseconds rate_limited_wait{1000};
// A passing fault of a later page is asked again after each of these waits,
// so that an outage of about a minute costs nothing; the seventh failure in
// a row stands.
constexpr milliseconds passing_fault_waits[] = {milliseconds{1000}, milliseconds{2000},  milliseconds{4000},
                                                milliseconds{8000}, milliseconds{16000}, milliseconds{30000}};

// The longest wait a server may ask for before a try: a proxy's whim must
// not hold the run for hours.
constexpr milliseconds longest_wait_asked{120000};

using ascii::trimmed;

// "Unknown error occurred" and "Internal server error": the API's own hiccups.
bool is_passing_api_error(std::string_view code) {
  code = trimmed(code);
  return code == "1" || code == "10";
}

// Until page 0 is in, the input line and the button are still there.
EventScope scope_of(int page) { return page > 0 ? EventScope::all : EventScope::no_input; }

}  // namespace

PageOutcome PageReader::read(int page, std::int32_t offset) {
  int rate_limited_answers = 0;
  std::size_t passing_faults = 0;
  bool retry_line_shown = false;
  for (;;) {
    Try attempt = try_once(page, offset);
    if (attempt.outcome.kind != PageOutcome::Kind::members) show_page_text();
    if (attempt.slow_down) pace_.slow_down();
    std::optional<milliseconds> wait_to_ask_again;
    if (attempt.outcome.kind == PageOutcome::Kind::failed_with_reason) {
      if (attempt.rate_limited) {
        if (++rate_limited_answers < rate_limited_answers_in_a_row) wait_to_ask_again = rate_limited_wait;
      } else {
        rate_limited_answers = 0;
        if (attempt.passing && passing_faults < std::size(passing_fault_waits))
          wait_to_ask_again = retry_waits_(std::max(passing_fault_waits[passing_faults++], attempt.wait_asked));
      }
    }
    if (!wait_to_ask_again) {
      if (retry_line_shown) window_.remove_retry_line();
      return std::move(attempt.outcome);
    }
    window_.show_retry_line(std::chrono::duration_cast<std::chrono::seconds>(*wait_to_ask_again),
                            attempt.outcome.failure);
    retry_line_shown = true;
    wait(*wait_to_ask_again, RunWait::retry, page);
  }
}

PageReader::Try PageReader::try_once(int page, std::int32_t offset) {
  try {
    return read_page_text(page, offset);
  } catch (const FetchError& failure) {
    Try failed{{PageOutcome::Kind::failed_with_reason, failure.what()}, failure.passing()};
    failed.slow_down = failure.hints().slow_down;
    failed.wait_asked = std::min<milliseconds>(failure.hints().wait_asked, longest_wait_asked);
    // Page 0 is tried once: most likely the reference is wrong.
    if (page == 0) failed.outcome = {PageOutcome::Kind::failed_without_reason, {}};
    return failed;
  } catch (const std::exception&) {
    if (page == 0) return {{PageOutcome::Kind::failed_without_reason, {}}};
    show_page_text();
    throw;
  }
}

void PageReader::show_page_text() {
  if (!page_text_unshown_) return;
  page_text_ = window_.set_response_text(std::move(page_text_));
  page_text_unshown_ = false;
}

// The run reads the page text it converted, never the response buffer's,
// which any key the user presses there changes.
PageReader::Try PageReader::read_page_text(int page, std::int32_t offset) {
  // Converted at once: the answer stays only until the next fetch.
  page_text_ = convert_answer(fetch(page, offset), std::move(page_text_));
  page_text_unshown_ = true;

  const LeadBytes* lead_bytes = double_byte_lead_bytes();
  // A body framed by the connection's end loses its end with the connection,
  // which may drop right after any brace: a cut answer, as one cut short of
  // its announced length.
  if (page_text_.starts_with('{') && !is_whole_object(page_text_, lead_bytes))
    throw FetchError(connection_closed, true);
  // Only the first page is tested for an invalid group, on purpose.
  if (page == 0 && has_invalid_group_marker(page_text_, lead_bytes)) return {{PageOutcome::Kind::invalid_group, {}}};
  const auto error = api_error(page_text_, lead_bytes);
  if (!error) return {{PageOutcome::Kind::members, {}}};
  Try failed{{PageOutcome::Kind::failed_with_reason, error->message}, page > 0 && is_passing_api_error(error->code)};
  failed.rate_limited = failed.slow_down = trimmed(error->code) == rate_limited_code;
  return failed;
}

// A kept connection found dead before it answered costs neither a try nor a
// wait: the request goes once more, on a new connection, after the pace's gap.
std::string_view PageReader::fetch(int page, std::int32_t offset) {
  for (bool resent = false;; resent = true) {
    wait(pace_.wait_before_request(window_.now()), RunWait::pace, page);
    pace_.request_started(window_.now());
    try {
      return fetcher_.fetch_page(group_id_, offset, [this, page] { window_.process_pending_events(scope_of(page)); });
    } catch (const FetchError& failure) {
      if (resent || !failure.hints().unanswered_on_kept_connection) throw;
    }
  }
}

void PageReader::wait(milliseconds duration, RunWait reason, int page) {
  if (duration > milliseconds::zero()) window_.wait(duration, reason, scope_of(page));
}

}  // namespace quorix
