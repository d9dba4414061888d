// Checks that the scenarios of a run share: its error report, its saved
// file, and the requests the stand-in API has seen.
#include "run_checks.h"

#include "main_window.h"
#include "text.h"
#include "user_actions.h"

void check_error_report(Session& session, const Program& program, const std::wstring& expected_text, DWORD timeout_ms) {
  const MessageBoxView box = expect_message_box(session, program, timeout_ms);
  session.check(box.text == expected_text,
                "error report text: got " + quoted(box.text) + ", expected " + quoted(expected_text));
  session.check(box.has_icon, "the error report shows no stop icon");
  session.screenshot_window("ErrorReport", box.window);
  session.check(answer_ok(box.window), "the error report did not close on OK");
}

void check_stopped_at_a_page(Session& session, const Program& program) {
  session.check(wait_button(program, shows_released),
                "after the report the button should look released: " + describe(button_look(program)));
  check_arrangement(session, program, Arrangement::stopped_at_a_page);
}

// Saves a finished run to the path and checks the file against the stand-in's.
void save_and_check(Session& session, const Program& program, const std::wstring& path, std::string_view group) {
  const SaveDialogView dialog = open_save_dialog(session, program);
  if (!save_as(dialog, path)) session.stop("the save dialog did not close for " + utf8(path));
  if (!wait_log_line(program, texts::work_over)) session.stop("the save did not finish");
  check_file(session, path, group);
  check_arrangement(session, program, Arrangement::finished);
}

long long requests_of(Session& session, std::string_view target_part) {
  const std::string requests = read_file_bytes(session.work_path("stand_in_api.log"));
  long long count = 0;
  for (size_t at = requests.find(target_part); at != std::string::npos; at = requests.find(target_part, at + 1))
    ++count;
  return count;
}
