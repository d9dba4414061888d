#pragma once
// What a screen reader meets in the main window: the client area's object,
// made on its first request and let go with the window.
#include <windows.h>

#include "window/win32/dpi.h"

class TForm1;

namespace quorix {

class AccessibleClient;

class AssistiveAccess {
 public:
  // Posted to the main window when assistive technology presses the picture
  // button, to be handled by its event loop.
  static constexpr UINT press_message = WM_APP + 1;

  AssistiveAccess() = default;
  ~AssistiveAccess() { forget_object(); }
  AssistiveAccess(const AssistiveAccess&) = delete;
  AssistiveAccess& operator=(const AssistiveAccess&) = delete;

  // The answer to the window's WM_GETOBJECT.
  LRESULT object(HWND window, const ::TForm1& form, const Scale& scale, WPARAM wparam, LPARAM lparam);
  // Only a screen reader that has asked for the object listens for its news.
  void picture_button_changed();
  // The window is going: holders of the object are cut off.
  void forget_object();

 private:
  AccessibleClient* client_ = nullptr;
};

}  // namespace quorix
