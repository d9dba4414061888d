#include "window/form/run_taskbar.h"

#include <algorithm>

namespace quorix {

// A count of 0 or less gives no scale to show; the lines read may exceed
// the count the API reported, and the bar ends full. The bar moves in
// hundredths: each value is a call to the system's shell, which a large
// group would otherwise make a thousand times for steps no one sees.
void RunTaskbar::page_read(std::int32_t read, std::int32_t count) {
  if (count <= 0) return;
  set_state(TaskbarState::normal);
  const std::int32_t shown = std::clamp(read, 0, count);
  const auto percent = static_cast<int>(std::int64_t{shown} * 100 / count);
  if (percent == shown_percent_) return;
  shown_percent_ = percent;
  shown_done_ = static_cast<std::uint64_t>(shown);
  shown_total_ = static_cast<std::uint64_t>(count);
  taskbar_.set_progress_value(shown_done_, shown_total_);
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

void RunTaskbar::show_again() {
  if (state_ == TaskbarState::none) return;
  taskbar_.set_progress_state(state_);
  if (shown_percent_ >= 0) taskbar_.set_progress_value(shown_done_, shown_total_);
}

void RunTaskbar::set_state(TaskbarState state) {
  if (state == state_) return;
  state_ = state;
  taskbar_.set_progress_state(state);
}

}  // namespace quorix
