// The run in the person's hands: the window answers while a page waits for
// the network, a close during a run asks first, a wait before a page is
// asked again says so, a failed run goes on from its page.
#include "main_window.h"
#include "run_checks.h"
#include "scenarios.h"
#include "text.h"
#include "user_actions.h"
#include "wait.h"
#include "windows_probe.h"

#include <windows.h>

namespace {

constexpr std::string_view close_question = "Извлечение ещё не завершено. Прервать его и закрыть программу?";
constexpr std::wstring_view retry_line_start = L"Повторный запрос через ";

// The window handled a message within a second: Windows would not call it
// "Not Responding".
bool answers(const Program& program) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(program.window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
}

std::wstring last_log_line(const Program& program) {
  const auto lines = log_lines(program);
  return lines.empty() ? std::wstring() : lines.back();
}

// A close request as another program sends it; posted, so that the driver
// never waits on the program's thread.
void request_close(const Program& program) { PostMessageW(program.window(), WM_CLOSE, 0, 0); }

// The question on a close during a run: its caption, text, icon, its Yes
// and No buttons with No the default.
MessageBoxView expect_close_question(Session& session, const Program& program) {
  const MessageBoxView box = expect_message_box(session, program);
  session.check_text(box.caption, "Quorix", "question caption");
  session.check_text(box.text, close_question, "question text");
  session.check(box.has_icon, "the question shows no icon");
  session.check(descendant_with_id(box.window, IDYES).has_value(), "the question has no Yes button");
  session.check(descendant_with_id(box.window, IDNO).has_value(), "the question has no No button");
  session.check(!descendant_with_id(box.window, IDOK).has_value(), "the question has an OK button");
  const auto no = descendant_with_id(box.window, IDNO);
  session.check(no && (GetWindowLongW(*no, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON,
                "No is not the question's default button");
  return box;
}

// Yes: the window goes and the program ends. Wine waits up to two seconds
// for each window it withdraws from a display without a window manager (the
// question, then the main window), so "at once" is read here as within five
// seconds; that nothing more is asked is checked by the requests.
void answer_yes_and_see_the_program_end(Session& session, Program& program, HWND question) {
  session.check(answer_with(question, IDYES), "the question did not close on Yes");
  const HWND window = program.window();
  session.check(wait_until([&] { return !IsWindow(window) || !IsWindowVisible(window); }, 5000),
                "the window did not go within five seconds of the Yes");
  const auto exit_code = program.wait_exit(15000);
  if (session.check(exit_code.has_value(), "the program did not end after the Yes"))
    session.check_number(*exit_code, 0, "exit code");
}

// A later page fails after page 0, and before it is asked again the log's
// last line names the wait and the failure; the seconds are read from the
// line, whatever the build's waits are.
std::wstring wait_for_retry_line(Session& session, const Program& program) {
  std::wstring line;
  if (!wait_until([&] { return (line = last_log_line(program)).starts_with(retry_line_start); }, 60000))
    session.stop("no retry line came; the log ends with " + quoted(last_log_line(program)));
  const std::wstring rest = line.substr(retry_line_start.size());
  const auto seconds_end = rest.find(L" с (");
  session.check(
      seconds_end != std::wstring::npos && seconds_end > 0 && rest.find_first_not_of(L"0123456789") == seconds_end,
      "the retry line gives no whole seconds: " + quoted(line));
  if (seconds_end != std::wstring::npos)
    session.check(rest.substr(seconds_end) == L" с (API Error # 10 Internal server error.)",
                  "the retry line's failure: " + quoted(line));
  return line;
}

}  // namespace

// Page 1 is never answered: while it waits, the window answers, shows the
// page read before it, and a close asked and answered Yes ends the program
// at once.
void window_answers_during_stall(Session& session) {
  Program program(session);
  type_reference(session, program, "2500-stall1");
  click_button(program);
  if (!wait_until([&] { return requests_of(session, "offset=1000&") == 1; })) session.stop("page 1 was never asked");
  constexpr std::string_view page_0_read = "Извлечено 1000 ID из 2500";
  session.check(wait_log_line(program, page_0_read, 2000), "the log does not show page 0 read while page 1 stalls");
  for (int i = 0; i < 10; ++i) {
    session.check(answers(program), "the window did not answer within a second while page 1 stalls");
    Sleep(200);
  }
  session.screenshot_window("WaitingForAStalledPage", program.window());
  request_close(program);
  const MessageBoxView question = expect_close_question(session, program);
  session.screenshot_window("CloseQuestion", question.window);
  answer_yes_and_see_the_program_end(session, program, question.window);
  session.check_number(requests_of(session, "group_id=2500-stall1&"), 2, "pages requested");
}

// A close during the wait before page 1 is asked again: Yes ends the
// program at once with no report and no further request; No lets the run
// go on to the whole file, its log without the retry line.
void close_during_run(Session& session) {
  const bool yes = session.options().argument == L"yes";
  const std::string group = yes ? "3000-error10at1" : "3000-error10at1x2";
  Program program(session);
  announce_taskbar_button(session, program);
  type_reference(session, program, group);
  click_button(program);
  wait_for_retry_line(session, program);
  request_close(program);
  const MessageBoxView question = expect_close_question(session, program);
  const long long asked = requests_of(session, "group_id=" + group + "&");
  if (!yes) {
    // The taskbar made anew during the run: the run takes it in its stride.
    announce_taskbar_button(session, program);
    Sleep(300);
    session.check_number(requests_of(session, "group_id=" + group + "&"), asked, "requests while the question is up");
    session.check(answer_with(question.window, IDNO), "the question did not close on No");
    if (!wait_log_line(program, texts::run_done, 60000)) session.stop("the run did not finish after No");
    for (const auto& line : log_lines(program))
      session.check(!line.starts_with(retry_line_start), "a retry line stayed in the log: " + quoted(line));
    save_and_check(session, program, session.work_path("after no.csv"), group);
    return;
  }
  answer_yes_and_see_the_program_end(session, program, question.window);
  session.check_number(requests_of(session, "group_id=" + group + "&"), asked, "requests after the Yes");
}

// Page 1 is refused once: after its error report the button below the log
// goes on from it, and the run ends in the exact file.
void later_page_goes_on(Session& session) {
  Program program(session);
  announce_taskbar_button(session, program);
  type_reference(session, program, "2500-error15at1x1");
  click_button(program);
  check_error_report(session, program, L"API Error # 15\r\nAccess denied.");
  check_stopped_at_a_page(session, program);
  session.screenshot_window("StoppedAtAPage", program.window());
  click_button(program);
  if (!wait_log_line(program, texts::run_done)) session.stop("the run did not go on to its end");
  session.check_number(log_line_count(program, texts::run_begins), 1, "start lines logged");
  session.check_number(log_line_count(program, "Количество пользователей группы: 2500"), 1, "count lines logged");
  session.check_number(log_line_count(program, "Извлечено 1000 ID из 2500"), 1, "lines of page 0 logged");
  session.check_number(requests_of(session, "offset=1000&"), 2, "requests of page 1");
  if (!wait_button(program, shows_released)) session.stop("the save-mode button did not appear");
  save_and_check(session, program, session.work_path("gone on.csv"));
}
