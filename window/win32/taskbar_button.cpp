/*
 * Wraps the shell's ITaskbarList3 for the owner window. created() takes a fresh list on each
 * button-created announcement, and the progress setters do nothing while no list is held, so calls
 * made before the announcement or after a failure are dropped. Flashing uses FlashWindowEx on the
 * owner window and is stopped by brought_forward.
 */
#include "window/win32/taskbar_button.h"

namespace quorix {
namespace {

TBPFLAG flag_of(TaskbarState state) {
  switch (state) {
    case TaskbarState::normal:
      return TBPF_NORMAL;
    case TaskbarState::paused:
      return TBPF_PAUSED;
    case TaskbarState::error:
      return TBPF_ERROR;
    case TaskbarState::none:
      break;
  }
  // TaskbarState::none, and any value outside the named states, clears the progress bar.
  return TBPF_NOPROGRESS;
}

}  // namespace

TaskbarButton::TaskbarButton(HWND owner) : owner_(owner) {}

TaskbarButton::~TaskbarButton() { release(); }

UINT TaskbarButton::created_message() {
  // The message is registered on the first call and the id is kept. The same name gives the same
  // id that the shell broadcasts.
  static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
  return message;
}

void TaskbarButton::created() {
  // A restarted shell announces the button again, so the list held from before is released first.
  release();
  void* list = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &list))) return;
  list_ = static_cast<ITaskbarList3*>(list);
  // A list that fails HrInit is released, leaving the button silent as if no list existed.
  if (FAILED(list_->HrInit())) release();
}

void TaskbarButton::set_progress_state(TaskbarState state) {
  if (list_) list_->SetProgressState(owner_, flag_of(state));
}

void TaskbarButton::set_progress_value(std::uint64_t done, std::uint64_t total) {
  if (list_) list_->SetProgressValue(owner_, done, total);
}

// Only when another program's window is in front: the user is elsewhere.
void TaskbarButton::flash() {
  DWORD foreground_process = 0;
  GetWindowThreadProcessId(GetForegroundWindow(), &foreground_process);
  if (foreground_process == GetCurrentProcessId()) return;
  FLASHWINFO request{};
  request.cbSize = sizeof(request);
  request.hwnd = owner_;
  // FLASHW_TIMERNOFG keeps the button flashing until the window comes to the foreground.
  request.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
  FlashWindowEx(&request);
}

void TaskbarButton::brought_forward() {
  FLASHWINFO request{};
  request.cbSize = sizeof(request);
  request.hwnd = owner_;
  request.dwFlags = FLASHW_STOP;
  FlashWindowEx(&request);
}

void TaskbarButton::release() {
  // Calling release again does nothing, because list_ is cleared.
  if (list_) list_->Release();
  list_ = nullptr;
}

}  // namespace quorix
