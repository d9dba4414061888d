// What a screen reader meets in the main window: the client area's object,
// made on its first request, and presses of the picture button through it.
#include <windows.h>

#include <oleacc.h>

#include "window/form/form1.h"
#include "window/win32/accessible_client.h"
#include "window/win32/win32_back_end.h"
#include "window/win32/picture_peer.h"

namespace quorix {

LRESULT Win32BackEnd::accessible_object(WPARAM wparam, LPARAM lparam) {
  if (static_cast<DWORD>(lparam) == static_cast<DWORD>(OBJID_CLIENT) && form_) {
    if (!accessible_client_)
      accessible_client_ = AccessibleClient::create(main_, *form_, scale_, assistive_press_message);
    if (accessible_client_) return LresultFromObject(IID_IAccessible, wparam, accessible_client_);
  }
  return DefWindowProcW(main_, WM_GETOBJECT, wparam, lparam);
}

// The mouse's own path, a left press and release at the button's centre,
// when a user's click could reach the button now: it is shown, the window
// takes input, no handler runs and the mouse does not hold it.
void Win32BackEnd::pressed_by_assistive_technology() {
  const RECT r = scale_(form_->Image1.bounds());
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (handler_depth_ > 0 || !IsWindowEnabled(main_) || GetCapture() == main_ || !picture_button_->hit(centre)) return;
  mouse_pressed(MouseButton::left, false, centre);
  mouse_released(MouseButton::left, centre);
}

// Only a screen reader that has asked for the object listens for its news.
void Win32BackEnd::picture_button_changed() {
  if (accessible_client_) accessible_client_->button_changed();
}

void Win32BackEnd::forget_accessible_object() {
  if (!accessible_client_) return;
  accessible_client_->disconnect();
  accessible_client_->Release();
  accessible_client_ = nullptr;
}

}  // namespace quorix
