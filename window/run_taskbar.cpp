#include "window/run_taskbar.h"

#include <algorithm>

namespace quorix {

// A count of 0 or less gives no scale to show; the lines read may exceed
// the count the API reported, and the bar ends full.
void RunTaskbar::page_read(std::int32_t read, std::int32_t count) {
  if (count <= 0) return;
  set_state(TaskbarState::normal);
  taskbar_.set_progress_value(static_cast<std::uint64_t>(std::clamp(read, 0, count)),
                              static_cast<std::uint64_t>(count));
}

void RunTaskbar::waiting(RunWait reason) {
  if (reason == RunWait::retry) set_state(TaskbarState::paused);
}

void RunTaskbar::ended(RunEnd end) {
  set_state(TaskbarState::none);
  if (end == RunEnd::whole_list) taskbar_.flash();
}

void RunTaskbar::failed() {
  set_state(TaskbarState::error);
  taskbar_.flash();
}

void RunTaskbar::set_state(TaskbarState state) {
  if (state == state_) return;
  state_ = state;
  taskbar_.set_progress_state(state);
}

}  // namespace quorix
