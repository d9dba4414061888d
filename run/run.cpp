#include "run/run.h"

#include <string>

#include "page_text/group_reference.h"
#include "page_text/page_text.h"

namespace quorix {
namespace {

constexpr const char* wrong_reference = "Введена неправильная ссылка или ID группы";

// A page's lines go straight to the result list, never longer than the page
// text: each member's delimiters there take more room than its line's.
// Members read already stay out.
void append_page_members(RunWindow& window, const std::string& page_text, ReadingPosition& position) {
  window.append_result_lines(page_text.size(), [&](std::string& list) {
    return append_member_lines(list, page_text, double_byte_lead_bytes(), position.member_ids());
  });
}

// The run reads a members page's text with `read`; then the text goes to
// the response buffer, whichever way `read` ends, before the window handles
// an event again: the user may type into that box.
template <class Read>
void read_then_show(PageReader& pages, Read&& read) {
  try {
    read(pages.page_text());
  } catch (...) {
    pages.show_page_text();
    throw;
  }
  pages.show_page_text();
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

void ExtractionRun::start() {
  const std::string reference = window_.read_input();
  if (is_blank_reference(reference)) return;
  failed_page_ = 0;
  fetcher_.run_starts();
  pages_ = std::make_unique<PageReader>(window_, fetcher_, pace_, retry_waits_, group_identifier(reference));
  count_ = 0;

  window_.set_log_height(LogPanelHeight::full);
  window_.set_visible(RunControl::log_panel, true);
  window_.append_log_line("Начинается процесс извлечения ID");

  if (!read_first_page(window_, *pages_)) return;

  window_.set_visible(RunControl::log_panel, true);
  window_.set_visible(RunControl::input_line, false);
  window_.set_visible(RunControl::prompt, false);
  window_.set_visible(RunControl::picture_button, false);
  read_then_show(*pages_, [this](const std::string& page_text) {
    if (const auto reported = member_count(page_text, double_byte_lead_bytes())) count_ = *reported;
    window_.clear_result_list();
    position_.emplace(count_);
    append_page_members(window_, page_text, *position_);
  });
  window_.process_pending_events(EventScope::all);

  window_.append_log_line("Количество пользователей группы: " + std::to_string(count_));
  window_.expect_result_lines(count_);
  log_progress(window_, count_);
  read_pages_from(1);
}

// The window is back as the run left it when the page failed; the log goes
// on below its lines.
void ExtractionRun::go_on() {
  const int page = failed_page_;
  failed_page_ = 0;
  window_.set_log_height(LogPanelHeight::full);
  window_.set_visible(RunControl::picture_button, false);
  window_.show_run_progress(window_.result_line_count(), count_);
  read_pages_from(page);
}

void ExtractionRun::read_pages_from(int first) {
  // On purpose: a count that is a multiple of 1000 asks for one more, empty
  // page; the pages follow from the count, the highest one seen.
  for (int page = first; page <= position_->last_page(); ++page) {
    window_.process_pending_events(EventScope::all);
    // A page is asked again at once when members left ahead of it.
    for (;;) {
      const PageOutcome outcome = pages_->read(page, position_->offset(page));
      // Unlike page 0's, a later page's failure is not the user's doing: it
      // leaves the run for the error report, the window as it stands, and the
      // run keeps its place.
      if (outcome.kind != PageOutcome::Kind::members) {
        failed_page_ = page;
        throw PageFailed(outcome.failure);
      }
      bool taken = false;
      read_then_show(*pages_, [&](const std::string& page_text) {
        taken = position_->weigh(readable_member_count(page_text, double_byte_lead_bytes())) ==
                ReadingPosition::Answer::take;
        if (taken) append_page_members(window_, page_text, *position_);
      });
      if (taken) break;
    }
    log_progress(window_, count_);
    window_.scroll_log_one_line();
  }

  if (const auto change = position_->change_line()) window_.append_log_line(*change);
  window_.set_log_height(LogPanelHeight::above_button);
  window_.append_log_line("Извлечение завершено, можно сохранить результат");
  window_.scroll_log_one_line();
  window_.switch_to_save_mode();
  window_.show_run_end(RunEnd::whole_list);
}

}  // namespace quorix
