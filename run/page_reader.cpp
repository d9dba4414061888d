#include "run/page_reader.h"

#include <exception>
#include <iterator>

#include "page_text/page_text.h"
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

using ascii::trimmed;

// "Unknown error occurred" and "Internal server error": the API's own hiccups.
bool is_passing_api_error(std::string_view code) {
  code = trimmed(code);
  return code == "1" || code == "10";
}

}  // namespace

PageOutcome PageReader::read(int page, std::int32_t offset) {
  int rate_limited_answers = 0;
  std::size_t passing_faults = 0;
  for (;;) {
    const Try attempt = try_once(page, offset);
    if (attempt.outcome.kind != PageOutcome::Kind::failed_with_reason) return attempt.outcome;
    if (attempt.rate_limited) {
      pace_.slow_down();
      if (++rate_limited_answers == rate_limited_answers_in_a_row) return attempt.outcome;
      wait(rate_limited_wait, RunWait::retry, page);
      continue;
    }
    rate_limited_answers = 0;
    if (!attempt.passing || passing_faults == std::size(passing_fault_waits)) return attempt.outcome;
    wait(passing_fault_waits[passing_faults++], RunWait::retry, page);
  }
}

PageReader::Try PageReader::try_once(int page, std::int32_t offset) {
  wait(pace_.wait_before_request(window_.now()), RunWait::pace, page);
  pace_.request_started(window_.now());
  try {
    std::string answer = fetcher_.fetch_page(group_id_, offset, std::move(spare_answer_));
    spare_page_text_ = window_.set_response_text(convert_answer(answer, std::move(spare_page_text_)));
    spare_answer_ = std::move(answer);
  } catch (const FetchError& failure) {
    // Page 0 is tried once: most likely the reference is wrong.
    if (page == 0) return {{PageOutcome::Kind::failed_without_reason, {}}};
    return {{PageOutcome::Kind::failed_with_reason, failure.what()}, failure.passing()};
  } catch (const std::exception&) {
    if (page == 0) return {{PageOutcome::Kind::failed_without_reason, {}}};
    throw;
  }
  const std::string& text = window_.response_text();
  const LeadBytes* lead_bytes = double_byte_lead_bytes();
  // Only the first page is tested for an invalid group, on purpose.
  if (page == 0 && has_invalid_group_marker(text, lead_bytes)) return {{PageOutcome::Kind::invalid_group, {}}};
  const auto error = api_error(text, lead_bytes);
  if (!error) {
    if (ends_answer(text, lead_bytes)) return {{PageOutcome::Kind::members, {}}};
    // A body framed by the connection's end lost its end with the connection:
    // a cut answer, as one cut short of its announced length.
    if (page == 0) return {{PageOutcome::Kind::failed_without_reason, {}}};
    return {{PageOutcome::Kind::failed_with_reason, connection_closed}, true};
  }
  return {{PageOutcome::Kind::failed_with_reason, error->message},
          page > 0 && is_passing_api_error(error->code),
          trimmed(error->code) == rate_limited_code};
}

// Until page 0 is in, the input line and the button are still there, so
// no event may be handled.
void PageReader::wait(milliseconds duration, RunWait reason, int page) {
  if (duration > milliseconds::zero()) window_.wait(duration, reason, page > 0);
}

}  // namespace quorix
