#pragma once
// The Win32 back end: the application's owner window with the taskbar
// button, the main window with its native controls, the event loop, the
// message boxes and the save dialog, and what screen readers meet.
#include <windows.h>

#include <memory>

#include "window/form/windowing_system.h"

namespace quorix {

class Win32BackEnd final : public BackEnd {
 public:
  // Creates the owner window, which carries the taskbar button.
  explicit Win32BackEnd(HINSTANCE instance);
  ~Win32BackEnd() override;
  Win32BackEnd(const Win32BackEnd&) = delete;
  Win32BackEnd& operator=(const Win32BackEnd&) = delete;

  // The title of the taskbar button and of every message box.
  void set_title(std::u16string_view title);
  void enable_hints();
  // Shows the main window with the focus in the input line and handles
  // events until the window is destroyed; returns the exit code.
  int run();

  void create_window(::TForm1& form) override;
  void process_pending_events(EventScope scope) override;
  std::chrono::steady_clock::time_point now() override;
  void wait(std::chrono::milliseconds duration, RunWait reason, EventScope scope) override;
  Taskbar& taskbar() override;
  void show_message(std::u16string_view text) override;
  void show_error_report(std::u16string_view text) override;
  bool ask_yes_no(std::u16string_view text) override;
  std::optional<std::u16string> run_save_dialog(SaveDialog& dialog) override;

 private:
  // Each part owns its state; whoever starts the program sees none of it.
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace quorix
