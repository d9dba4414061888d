#pragma once
// What the window shows of a run on its taskbar button: a progress bar in
// one of its states, and a flash that asks for the user's attention.
#include <cstdint>

namespace quorix {

// No bar; the bar in its usual colour; paused (yellow); error (red).
enum class TaskbarState { none, normal, paused, error };

class Taskbar {
 public:
  virtual ~Taskbar() = default;
  virtual void set_progress_state(TaskbarState state) = 0;
  virtual void set_progress_value(std::uint64_t done, std::uint64_t total) = 0;
  // Flashes the button until the window is brought forward; a window in
  // the foreground needs no flash.
  virtual void flash() = 0;
};

}  // namespace quorix
