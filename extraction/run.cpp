#include "extraction/run.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

#include "extraction/ascii_text.h"
#include "extraction/group_reference.h"
#include "extraction/page_text.h"

namespace quorix {
namespace {

using std::chrono::milliseconds;

constexpr const char* kWrongReference = "Введена неправильная ссылка или ID группы";

// "Too many requests per second": the same page again after a second, at
// most six answers of it in a row.
constexpr std::string_view kRateLimited = "6";
constexpr int kRateLimitedAnswers = 6;
constexpr milliseconds kRateLimitedWait{1000};
// A passing fault of a later page: four tries, 1 s, 2 s and 4 s apart.
constexpr int kPassingFaultTries = 4;
constexpr milliseconds kFirstPassingFaultWait{1000};

using ascii::trimmed;

// "Unknown error occurred" and "Internal server error": the API's own hiccups.
bool is_passing_api_error(std::string_view code) {
  code = trimmed(code);
  return code == "1" || code == "10";
}

struct PageOutcome {
  enum class Kind { members, invalid_group, fetch_failed, failed };
  Kind kind;
  std::string failure;  // the message, for fetch_failed and failed
};

// Fetches pages of one group into the response buffer, trying a page again
// for as long as its failure may pass.
class PageReader {
 public:
  PageReader(RunWindow& window, PageFetcher& fetcher, RequestPace& pace, std::string group_id)
      : window_(window), fetcher_(fetcher), pace_(pace), group_id_(std::move(group_id)) {}

  PageOutcome read(int page) {
    int rate_limited_answers = 0;
    int passing_faults = 0;
    for (;;) {
      const Try attempt = try_once(page);
      if (attempt.outcome.kind != PageOutcome::Kind::failed) return attempt.outcome;
      if (attempt.rate_limited) {
        pace_.slow_down();
        if (++rate_limited_answers == kRateLimitedAnswers) return attempt.outcome;
        wait(kRateLimitedWait, page);
        continue;
      }
      rate_limited_answers = 0;
      if (!attempt.passing || ++passing_faults == kPassingFaultTries) return attempt.outcome;
      wait(kFirstPassingFaultWait * (1 << (passing_faults - 1)), page);
    }
  }

 private:
  struct Try {
    PageOutcome outcome;
    bool passing = false;       // may pass if tried again later
    bool rate_limited = false;  // the API asked to slow down
  };

  Try try_once(int page) {
    wait(pace_.wait_before_request(window_.now()), page);
    pace_.request_started(window_.now());
    try {
      window_.set_response_text(convert_answer(fetcher_.fetch_page(group_id_, page)));
    } catch (const FetchError& failure) {
      // Page 0 is tried once: most likely the reference is wrong.
      if (page == 0) return {{PageOutcome::Kind::fetch_failed, failure.what()}};
      return {{PageOutcome::Kind::failed, failure.what()}, failure.passing()};
    } catch (const std::exception& failure) {
      if (page == 0) return {{PageOutcome::Kind::fetch_failed, failure.what()}};
      throw;
    }
    const std::string& text = window_.response_text();
    // Only the first page is tested for an invalid group, on purpose.
    if (page == 0 && has_invalid_group_marker(text)) return {{PageOutcome::Kind::invalid_group, {}}};
    const auto error = api_error(text);
    if (!error) return {{PageOutcome::Kind::members, {}}};
    return {{PageOutcome::Kind::failed, error->message},
            page > 0 && is_passing_api_error(error->code),
            trimmed(error->code) == kRateLimited};
  }

  // Until page 0 is in, the input line and the button are still there, so
  // no event may be handled.
  void wait(milliseconds duration, int page) {
    if (duration > milliseconds::zero()) window_.wait(duration, page > 0);
  }

  RunWindow& window_;
  PageFetcher& fetcher_;
  RequestPace& pace_;
  std::string group_id_;
};

// A page's lines go to the result list as one block, never longer than the
// page text: each member's delimiters there take more room than its line's.
void append_page_members(RunWindow& window) {
  MemberScanner scanner(window.response_text());
  MemberFields fields;
  std::string lines;
  lines.reserve(window.response_text().size());
  while (scanner.next(fields)) {
    append_member_line(lines, fields);
    lines.append("\r\n");
  }
  window.append_result_lines(lines);
}

void log_progress(RunWindow& window, std::int32_t count) {
  window.append_log_line("Извлечено " + std::to_string(window.result_line_count()) + " ID из " + std::to_string(count));
}

}  // namespace

void extraction_run(RunWindow& window, PageFetcher& fetcher, RequestPace& pace) {
  const std::string reference = window.read_input();
  if (is_blank_reference(reference)) return;
  PageReader pages(window, fetcher, pace, group_identifier(reference));
  std::int32_t count = 0;

  window.set_log_height(LogPanelHeight::full);
  window.set_visible(RunControl::LogPanel, true);
  window.append_log_line("Начинается процесс извлечения ID");

  const PageOutcome first = pages.read(0);
  switch (first.kind) {
    case PageOutcome::Kind::members:
      break;
    case PageOutcome::Kind::invalid_group:
      window.show_message(kWrongReference);
      window.set_visible(RunControl::LogPanel, false);
      window.clear_log();
      return;
    case PageOutcome::Kind::fetch_failed:
      // Whatever went wrong, the user is most likely to have pasted a wrong
      // reference. The log keeps its lines on purpose: a new run appends.
      window.show_message(kWrongReference);
      window.set_visible(RunControl::LogPanel, false);
      return;
    case PageOutcome::Kind::failed:
      // The API answered but gave no members: say why, as it said it.
      window.show_message(std::string(kWrongReference) + "\r\n\r\n" + first.failure);
      window.set_visible(RunControl::LogPanel, false);
      return;
  }

  window.set_visible(RunControl::LogPanel, true);
  window.set_visible(RunControl::InputLine, false);
  window.set_visible(RunControl::Prompt, false);
  window.set_visible(RunControl::PictureButton, false);
  window.process_pending_events();

  if (const auto reported = member_count(window.response_text())) count = *reported;
  window.append_log_line("Количество пользователей группы: " + std::to_string(count));

  window.clear_result_list();
  append_page_members(window);
  log_progress(window, count);

  // On purpose: a count that is a multiple of 1000 asks for one more, empty
  // page; the pages follow from the count alone.
  if (count > page_size) {
    const int extra_pages = count / page_size;
    for (int page = 1; page <= extra_pages; ++page) {
      window.process_pending_events();
      const PageOutcome outcome = pages.read(page);
      if (outcome.kind != PageOutcome::Kind::members) throw std::runtime_error(outcome.failure);
      append_page_members(window);
      log_progress(window, count);
      window.scroll_log_one_line();
    }
  }

  window.set_log_height(LogPanelHeight::above_button);
  window.append_log_line("Извлечение завершено, можно сохранить результат");
  window.scroll_log_one_line();
  window.switch_to_save_mode();
}

}  // namespace quorix
