// The user Tabs into the unseen response buffer and, while page 0 is being
// read, selects its text and types over it: the run reads the page it
// fetched, never what the box holds.
#include "input.h"
#include "main_window.h"
#include "scenarios.h"
#include "text.h"
#include "user_actions.h"
#include "wait.h"
#include "windows_probe.h"

#include <windows.h>

// The group of `--arg` has one page, whose first request the API refuses
// as too many: the run waits a second before it is in, and only then handles
// the keys typed meanwhile.
void keys_in_the_response_buffer(Session& session) {
  const std::string group = utf8(session.options().argument);
  Program program(session);
  type_reference(session, program, group);
  key_press(VK_TAB);
  const auto buffer = memo1(program);
  if (!buffer || !wait_until([&] { return focus_of(program.window()) == buffer; }, 3000))
    session.stop("Tab did not move the focus into the response buffer");
  click_button(program);
  key_chord({VK_CONTROL, 'A'});
  key_press('X');
  if (!wait_log_line(program, texts::run_done)) session.stop("the run did not finish");
  session.check_text(text_of(*buffer), "x", "response buffer after the keys");
  if (!wait_button(program, shows_released)) session.stop("the save-mode button did not appear");
  const std::wstring path = session.work_path("whole group.csv");
  const SaveDialogView dialog = open_save_dialog(session, program);
  if (!save_as(dialog, path)) session.stop("the save dialog did not close");
  if (!wait_log_line(program, texts::work_over)) session.stop("the save did not finish");
  check_file(session, path, group);
}
