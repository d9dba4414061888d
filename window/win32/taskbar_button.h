#pragma once
// The taskbar button of the application's owner window, through the shell's
// taskbar list (Windows 7 and later). It is told nothing until the taskbar
// has announced the button, and nothing at all where the system has no such
// list (older systems, stubs): the run goes on as if it had been shown. The
// back end's thread has COM started for as long as the button lives.
#include <windows.h>

#include <shobjidl.h>

#include "window/form/taskbar.h"

namespace quorix {

class TaskbarButton final : public Taskbar {
 public:
  explicit TaskbarButton(HWND owner);
  ~TaskbarButton() override;
  TaskbarButton(const TaskbarButton&) = delete;
  TaskbarButton& operator=(const TaskbarButton&) = delete;

  // The message the taskbar sends when it has made the button, also after
  // the shell restarts.
  static UINT created_message();
  void created();

  void set_progress_state(TaskbarState state) override;
  void set_progress_value(std::uint64_t done, std::uint64_t total) override;
  void flash() override;
  // The program's windows came forward: the flash ends. It is asked of the
  // button's own window, which passes activation on and so may never be
  // the one in the foreground.
  void brought_forward();

 private:
  void release();

  HWND owner_;
  ITaskbarList3* list_ = nullptr;
};

}  // namespace quorix
