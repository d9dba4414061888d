/*
 * Builds every Win32 part of the window in one Parts object and forwards the back end's calls to
 * them. Before each dialog and each retry wait, the log's pending lines are shown, so the user
 * sees what has been written so far. run shows the main window and then the owner, puts the focus
 * on the input line and enters the event loop, and returns 1 if no main window exists.
 */
#include "window/win32/win32_back_end.h"

#include <commctrl.h>

#include "window/win32/assistive_access.h"
#include "window/win32/com_apartment.h"
#include "window/win32/dialogs.h"
#include "window/win32/event_loop.h"
#include "window/win32/main_window.h"
#include "window/win32/owner_window.h"

namespace quorix {

struct Win32BackEnd::Parts {
  // Members are built in declaration order, not initializer order: com first, event_loop last.
  // main_window is handed event_loop while event_loop is not yet constructed.
  explicit Parts(HINSTANCE instance)
      : owner_window(instance),
        main_window(instance, owner_window, event_loop, assistive_access),
        event_loop(main_window) {}
  // The main window goes while every part it calls is still there.
  ~Parts() { main_window.destroy(); }
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;

  // COM outlives the taskbar button and the accessible object.
  ComApartment com;
  OwnerWindow owner_window;
  Dialogs dialogs;
  AssistiveAccess assistive_access;
  MainWindow main_window;
  // Members are destroyed in reverse order, so this goes first, after the destructor body has
  // already destroyed the main window.
  EventLoop event_loop;
};

Win32BackEnd::Win32BackEnd(HINSTANCE instance) : parts_(std::make_unique<Parts>(instance)) {}

Win32BackEnd::~Win32BackEnd() = default;

void Win32BackEnd::set_title(std::u16string_view title) {
  parts_->owner_window.set_title(title);
  // The dialogs get the title as well as the owner window.
  parts_->dialogs.set_title(title);
}

void Win32BackEnd::enable_hints() {
  // Registers the common control classes, tooltips among them, before the main window is told to
  // make its hints.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  parts_->main_window.enable_hints();
}

int Win32BackEnd::run() {
  MainWindow& main = parts_->main_window;
  // If the main window was not created, the run ends with exit code 1 and no loop runs.
  if (!main.window()) return 1;
  main.show();
  // The owner is shown after the main window, without activation, so the main window stays active.
  parts_->owner_window.show();
  main.focus_input_line();
  return parts_->event_loop.run();
}

void Win32BackEnd::create_window(::TForm1& form) { parts_->main_window.create(form); }

void Win32BackEnd::process_pending_events(EventScope scope) { parts_->event_loop.process_pending_events(scope); }

std::chrono::steady_clock::time_point Win32BackEnd::now() { return parts_->event_loop.now(); }

// A retry's wait may last half a minute: the log shows what was read first.
void Win32BackEnd::wait(std::chrono::milliseconds duration, RunWait reason, EventScope scope) {
  if (reason == RunWait::retry) parts_->main_window.show_log_lines();
  parts_->event_loop.wait(duration, scope);
}

Taskbar& Win32BackEnd::taskbar() { return parts_->owner_window.taskbar_button(); }

void Win32BackEnd::show_message(std::u16string_view text) {
  parts_->main_window.show_log_lines();
  parts_->dialogs.show_message(parts_->main_window.window(), text);
}

void Win32BackEnd::show_error_report(std::u16string_view text) {
  parts_->main_window.show_log_lines();
  parts_->dialogs.show_error_report(parts_->main_window.window(), text);
}

// The run waits for the answer where it was: its clock stands still.
bool Win32BackEnd::ask_yes_no(std::u16string_view text) {
  parts_->main_window.show_log_lines();
  // The time spent in the modal dialog is measured and passed to the event loop through held_for.
  const auto asked = std::chrono::steady_clock::now();
  const bool yes = parts_->dialogs.ask_yes_no(parts_->main_window.window(), text);
  parts_->event_loop.held_for(std::chrono::steady_clock::now() - asked);
  return yes;
}

std::optional<std::u16string> Win32BackEnd::run_save_dialog(SaveDialog& dialog) {
  parts_->main_window.show_log_lines();
  return parts_->dialogs.run_save_dialog(parts_->main_window.window(), dialog);
}

}  // namespace quorix
