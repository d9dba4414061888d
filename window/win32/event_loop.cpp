#include "window/win32/event_loop.h"

#include "window/win32/tick_count.h"

namespace quorix {
namespace {

bool is_input(const MSG& message) {
  return (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
         (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
}

// While the input line and the button are still there, only what repaints
// the window, moves it or asks it to close: a press on the title bar or
// its close button, and Alt+F4.
bool outside_scope(const MSG& message, EventScope scope) {
  if (scope == EventScope::all || !is_input(message)) return false;
  const bool alt_f4 = (message.message == WM_SYSKEYDOWN || message.message == WM_SYSKEYUP) && message.wParam == VK_F4;
  return !alt_f4;
}

}  // namespace

int EventLoop::run() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message);
  return static_cast<int>(message.wParam);
}

void EventLoop::process_pending_events(EventScope scope) {
  if (!event_processing_.due(tick_count())) return;
  handle_waiting_messages(scope);
  event_processing_.happened(tick_count());
}

// Input outside the scope is dropped, as a disabled window drops it.
void EventLoop::handle_waiting_messages(EventScope scope) {
  window_.show_log_lines_when_due();
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      terminating_ = true;
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (!outside_scope(message, scope)) dispatch(message);
  }
}

void EventLoop::wait(std::chrono::milliseconds duration, EventScope scope) {
  const auto deadline = now() + duration;
  for (;;) {
    handle_waiting_messages(scope);
    if (terminating_) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now());
    if (left.count() <= 0) return;
    // Wakes at once for input or a repaint, so the window answers during the wait.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
  }
}

void EventLoop::dispatch(MSG& message) {
  if (is_input(message)) window_.show_log_lines();
  if (window_.move_focus_on_tab(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  window_.show_log_lines();
}

void EventLoop::close_requested() {
  if (handler_depth_ > 0) {
    terminating_ = true;
  } else {
    window_.destroy();
  }
}

}  // namespace quorix
