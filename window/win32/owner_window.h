#pragma once
// The application's hidden owner window: it carries the taskbar button with
// the icon and the title, and owns the main window and the message boxes.
#include <windows.h>

#include <memory>
#include <string_view>

#include "window/win32/taskbar_button.h"

namespace quorix {

class OwnerWindow {
 public:
  // Loads the icon "MAINICON" for the window and its taskbar button.
  explicit OwnerWindow(HINSTANCE instance);
  ~OwnerWindow();
  OwnerWindow(const OwnerWindow&) = delete;
  OwnerWindow& operator=(const OwnerWindow&) = delete;

  HWND window() const { return window_; }
  TaskbarButton& taskbar_button() { return *taskbar_button_; }
  void set_title(std::u16string_view title);
  // Of no size, it is shown after the main window, which lies above it.
  void show();
  // The window that activation and close requests go on to; none while
  // there is no main window.
  void pass_requests_to(HWND main) { main_ = main; }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  HWND main_ = nullptr;
  std::unique_ptr<TaskbarButton> taskbar_button_;
};

}  // namespace quorix
