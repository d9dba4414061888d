#pragma once
// The event loop, the nested one the run calls between pages and during its
// waits, and the close request that waits for the end of a handler.
#include <windows.h>

#include <chrono>

#include "window/form/throttle_intervals.h"
#include "window_terms/window_terms.h"

namespace quorix {

// What the loop asks of the window whose events it handles.
class LoopWindow {
 public:
  // The log panel's lines held back from its native box reach it.
  virtual void show_log_lines() = 0;
  virtual void show_log_lines_when_due() = 0;
  // The handler the loop ran has ended: what it held back of a long log
  // reaches the native box.
  virtual void show_whole_log() = 0;
  // Tab and Shift+Tab; true when the message was one of them.
  virtual bool move_focus_on_tab(const MSG& message) = 0;
  virtual void destroy() = 0;

 protected:
  ~LoopWindow() = default;
};

class EventLoop {
 public:
  explicit EventLoop(LoopWindow& window) : window_(window) {}

  // Handles events until the program quits; returns the exit code.
  int run();
  // Handles the waiting events of `scope`, at most once per
  // event_processing_interval.
  void process_pending_events(EventScope scope);
  // Lets `duration` of the run's clock pass, handling the events of `scope`
  // meanwhile; returns early once the program is ending.
  void wait(std::chrono::milliseconds duration, EventScope scope);
  // The run's clock: it stands still while the run is held by a question.
  std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now() - held_; }
  void held_for(std::chrono::steady_clock::duration time) { held_ += time; }

  // A handler the window calls on its own (the picture button's steps): a
  // close request met inside it waits for its end.
  template <class Handler>
  void run_handler(Handler&& handler);
  bool in_handler() const { return handler_depth_ > 0; }
  void close_requested();

 private:
  void handle_waiting_messages(EventScope scope);
  void dispatch(MSG& message);

  LoopWindow& window_;
  Throttle event_processing_{event_processing_interval};
  std::chrono::steady_clock::duration held_{};
  int handler_depth_ = 0;
  bool terminating_ = false;
};

template <class Handler>
void EventLoop::run_handler(Handler&& handler) {
  ++handler_depth_;
  handler();
  --handler_depth_;
  if (handler_depth_ == 0) window_.show_whole_log();
  if (handler_depth_ == 0 && terminating_) window_.destroy();
}

}  // namespace quorix
