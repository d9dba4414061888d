#pragma once
// A run as its taskbar button shows it: the members read of the count from
// the first page on, paused during the waits before a failed try is asked
// again (not during the short gaps of a limited API's pace, so the bar does
// not flicker), red when the run fails, no bar once it ends; and a flash
// when it ends with its done line or its error report.
#include <cstdint>

#include "window/form/taskbar.h"
#include "window_terms/window_terms.h"

namespace quorix {

class RunTaskbar {
 public:
  explicit RunTaskbar(Taskbar& taskbar) : taskbar_(taskbar) {}

  void page_read(std::int32_t read, std::int32_t count);
  void waiting(RunWait reason);
  void ended(RunEnd end);
  // The run failed after its first page: its error report follows.
  void failed();
  // The taskbar made the button again (the shell restarted): it shows the
  // bar as it stood.
  void show_again();

 private:
  void set_state(TaskbarState state);

  Taskbar& taskbar_;
  TaskbarState state_ = TaskbarState::none;
  int shown_percent_ = -1;  // of the bar's value last shown, -1 for none
  std::uint64_t shown_done_ = 0;
  std::uint64_t shown_total_ = 0;
};

}  // namespace quorix
