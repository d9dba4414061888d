#include "window/win32/event_loop.h"

#include "window/win32/tick_count.h"

namespace quorix {

int EventLoop::run() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message);
  return static_cast<int>(message.wParam);
}

void EventLoop::process_pending_events() {
  if (!event_processing_.due(tick_count())) return;
  handle_waiting_messages();
  event_processing_.happened(tick_count());
}

void EventLoop::handle_waiting_messages() {
  window_.show_log_lines_when_due();
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      terminating_ = true;
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    dispatch(message);
  }
}

void EventLoop::wait(std::chrono::milliseconds duration, bool process_events) {
  if (!process_events) {
    Sleep(static_cast<DWORD>(duration.count()));
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + duration;
  for (;;) {
    handle_waiting_messages();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    // Wakes at once for input or a repaint, so the window answers during the wait.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
  }
}

void EventLoop::dispatch(MSG& message) {
  const bool input = (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
                     (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
  if (input) window_.show_log_lines();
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
