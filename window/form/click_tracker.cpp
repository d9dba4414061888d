#include "window/form/click_tracker.h"

namespace quorix {

ClickTracker::Press ClickTracker::press(MouseButton button, bool second_of_double_click) {
  if (button != MouseButton::left) return {false};
  captured_ = true;
  armed_ = !second_of_double_click;
  return {true};
}

ClickTracker::Release ClickTracker::release(MouseButton button, bool inside_button) {
  if (button != MouseButton::left || !captured_) return {false, inside_button};
  const bool click = armed_ && inside_button;
  captured_ = false;
  armed_ = false;
  return {click, true};
}

void ClickTracker::capture_lost() {
  captured_ = false;
  armed_ = false;
}

}  // namespace quorix
