#pragma once
// What the main window needs of a windowing system: native counterparts for
// its controls, the event loop's pending events, the two message forms and
// the save dialog.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "window/form/controls.h"
#include "window/form/taskbar.h"
#include "window_terms/window_terms.h"

class TForm1;

namespace quorix {

class BackEnd {
 public:
  virtual ~BackEnd() = default;
  // Called once by the form when all its controls exist; gives them peers.
  virtual void create_window(::TForm1& form) = 0;
  // Handles the waiting events of `scope`: input only with all of them. A
  // close request goes to the form's `close_requested`; one it agrees to
  // marks the program as ending once the handler under way returns.
  virtual void process_pending_events(EventScope scope) = 0;
  // The run's clock: the time a question of `ask_yes_no` is up does not pass.
  virtual std::chrono::steady_clock::time_point now() = 0;
  // Lets `duration` pass, handling the events of `scope` meanwhile as
  // `process_pending_events` does; returns early once the program is ending.
  // Before a retry the log panel shows every line appended so far.
  virtual void wait(std::chrono::milliseconds duration, RunWait reason, EventScope scope) = 0;
  // The taskbar button; its calls do nothing where the system has none.
  virtual Taskbar& taskbar() = 0;
  // Caption "Quorix", no icon, the text as given, one "OK" button.
  virtual void show_message(std::u16string_view text) = 0;
  // Caption "Quorix", stop icon, one OK button; the program's windows are
  // disabled while it is up.
  virtual void show_error_report(std::u16string_view text) = 0;
  // Caption "Quorix", question icon, Yes and No buttons, No the default;
  // true for Yes.
  virtual bool ask_yes_no(std::u16string_view text) = 0;
  // The full path chosen, or nothing when cancelled or failed; a choice is
  // kept in dialog.file_name and proposed at the next opening.
  virtual std::optional<std::u16string> run_save_dialog(SaveDialog& dialog) = 0;
};

}  // namespace quorix
