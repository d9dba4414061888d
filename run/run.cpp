#include "run/run.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "page_text/group_reference.h"
#include "page_text/page_text.h"
#include "run/page_reader.h"
#include "run/reading_position.h"

namespace quorix {
namespace {

constexpr const char* wrong_reference = "Введена неправильная ссылка или ID группы";

// A page's lines go straight to the result list, never longer than the page
// text: each member's delimiters there take more room than its line's.
// Members read already stay out.
void append_page_members(RunWindow& window, ReadingPosition& position) {
  const std::string& page_text = window.response_text();
  window.append_result_lines(page_text.size(), [&](std::string& list) {
    append_member_lines(list, page_text, double_byte_lead_bytes(), position);
  });
}

void log_progress(RunWindow& window, std::int32_t count) {
  const int read = window.result_line_count();
  window.append_log_line("Извлечено " + std::to_string(read) + " ID из " + std::to_string(count));
  window.show_run_progress(read, count);
}

// Page 0 decides whether there is a run at all: false when it ended with a
// message and the window back as it was before the click.
bool read_first_page(RunWindow& window, PageReader& pages) {
  const PageOutcome first = pages.read(0, 0);
  if (first.kind != PageOutcome::Kind::members) window.show_run_end(RunEnd::first_page_failed);
  switch (first.kind) {
    case PageOutcome::Kind::members:
      return true;
    case PageOutcome::Kind::invalid_group:
      window.show_message(wrong_reference, {});
      window.set_visible(RunControl::log_panel, false);
      window.clear_log();
      return false;
    case PageOutcome::Kind::failed_without_reason:
      // Whatever went wrong, the user is most likely to have pasted a wrong
      // reference. The log keeps its lines on purpose: a new run appends.
      window.show_message(wrong_reference, {});
      window.set_visible(RunControl::log_panel, false);
      return false;
    case PageOutcome::Kind::failed_with_reason:
      // The API answered but gave no members: say why, as it said it.
      window.show_message(wrong_reference, first.failure);
      window.set_visible(RunControl::log_panel, false);
      return false;
  }
  return false;
}

}  // namespace

void extraction_run(RunWindow& window, PageFetcher& fetcher, RequestPace& pace) {
  const std::string reference = window.read_input();
  if (is_blank_reference(reference)) return;
  PageReader pages(window, fetcher, pace, group_identifier(reference));
  std::int32_t count = 0;

  window.set_log_height(LogPanelHeight::full);
  window.set_visible(RunControl::log_panel, true);
  window.append_log_line("Начинается процесс извлечения ID");

  if (!read_first_page(window, pages)) return;

  window.set_visible(RunControl::log_panel, true);
  window.set_visible(RunControl::input_line, false);
  window.set_visible(RunControl::prompt, false);
  window.set_visible(RunControl::picture_button, false);
  window.process_pending_events();

  if (const auto reported = member_count(window.response_text(), double_byte_lead_bytes())) count = *reported;
  window.append_log_line("Количество пользователей группы: " + std::to_string(count));

  window.clear_result_list();
  ReadingPosition position(count);
  append_page_members(window, position);
  window.expect_result_lines(count);
  log_progress(window, count);

  // On purpose: a count that is a multiple of 1000 asks for one more, empty
  // page; the pages follow from the count, the highest one seen.
  for (int page = 1; page <= position.last_page(); ++page) {
    window.process_pending_events();
    // A page is asked again at once when members left ahead of it.
    for (;;) {
      const PageOutcome outcome = pages.read(page, position.offset(page));
      // Unlike page 0's, a later page's failure is not the user's doing: it
      // leaves the run for the error report, the window as it stands.
      if (outcome.kind != PageOutcome::Kind::members) throw std::runtime_error(outcome.failure);
      const auto answer = position.weigh(readable_member_count(window.response_text(), double_byte_lead_bytes()));
      if (answer == ReadingPosition::Answer::take) break;
    }
    append_page_members(window, position);
    log_progress(window, count);
    window.scroll_log_one_line();
  }

  if (const auto change = position.change_line()) window.append_log_line(*change);
  window.set_log_height(LogPanelHeight::above_button);
  window.append_log_line("Извлечение завершено, можно сохранить результат");
  window.scroll_log_one_line();
  window.switch_to_save_mode();
  window.show_run_end(RunEnd::whole_list);
}

}  // namespace quorix
