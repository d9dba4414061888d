// The event loop, the nested one the run calls between pages and during its
// waits, Tab between the text boxes, and the close request that waits for the
// handler's end.
#include "window/win32/back_end.h"
#include "window/win32/text_box_peers.h"
#include "window/win32/tick_count.h"

namespace quorix {

int Win32BackEnd::run() {
  if (!main_) return 1;
  focus_when_deactivated_ = input_line_->window();
  ShowWindow(main_, SW_SHOWNORMAL);
  UpdateWindow(main_);
  // The owner, of no size, carries the taskbar button with the icon; shown
  // after the main window, which lies above it.
  ShowWindow(owner_, SW_SHOWNOACTIVATE);
  SetFocus(input_line_->window());
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message);
  return static_cast<int>(message.wParam);
}

void Win32BackEnd::process_pending_events() {
  if (!event_processing_.due(tick_count())) return;
  handle_waiting_messages();
  event_processing_.happened(tick_count());
}

void Win32BackEnd::handle_waiting_messages() {
  show_log_lines(LogLines::when_due);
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

// A retry's wait may last half a minute: the log shows what was read first.
void Win32BackEnd::wait(std::chrono::milliseconds duration, RunWait reason, bool process_events) {
  if (reason == RunWait::retry) show_log_lines(LogLines::now);
  if (!process_events) {
    Sleep(static_cast<DWORD>(duration.count()));
    return;
  }
  const auto deadline = now() + duration;
  for (;;) {
    handle_waiting_messages();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now());
    if (left.count() <= 0) return;
    // Wakes at once for input or a repaint, so the window answers during the wait.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
  }
}

void Win32BackEnd::dispatch(MSG& message) {
  const bool input = (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
                     (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
  if (input) show_log_lines(LogLines::now);
  if (move_focus_on_tab(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  show_log_lines(LogLines::now);
}

// The event loop's side of bringing the log panel's held-back lines to its
// native box; the panel's peer also does so itself when a line comes due.
void Win32BackEnd::show_log_lines(LogLines when) {
  if (!log_panel_) return;
  if (when == LogLines::now) {
    log_panel_->flush();
  } else {
    log_panel_->flush_if_due();
  }
}

// A handler has ended: what it held back of a long log comes back.
void Win32BackEnd::show_whole_log() {
  if (log_panel_) log_panel_->handler_ended();
}

// Tab and Shift+Tab walk the visible text boxes in tab order, the hidden
// response buffer's native box included.
bool Win32BackEnd::move_focus_on_tab(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || !main_) return false;
  if (message.hwnd != main_ && GetParent(message.hwnd) != main_) return false;
  const auto count = static_cast<int>(children_.size());
  const HWND focus = GetFocus();
  int current = -1;
  for (int i = 0; i < count; ++i)
    if (children_[static_cast<std::size_t>(i)]->window() == focus) current = i;
  const int step = GetKeyState(VK_SHIFT) < 0 ? count - 1 : 1;
  int next = current < 0 ? (step == 1 ? count - 1 : 0) : current;
  for (int tries = 0; tries < count; ++tries) {
    next = (next + step) % count;
    const auto& child = children_[static_cast<std::size_t>(next)];
    if (child->control().visible()) {
      SetFocus(child->window());
      break;
    }
  }
  return true;
}

void Win32BackEnd::close_requested() {
  if (handler_depth_ > 0) {
    terminating_ = true;
  } else {
    DestroyWindow(main_);
  }
}

}  // namespace quorix
