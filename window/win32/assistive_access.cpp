/*
 * Answers WM_GETOBJECT for the client area with one AccessibleClient, kept across requests;
 * forget_object disconnects and releases it so a later request makes a new one.
 */
#include "window/win32/assistive_access.h"

#include <oleacc.h>

#include "window/win32/accessible_client.h"

namespace quorix {

LRESULT AssistiveAccess::object(HWND window, const ::TForm1& form, const Scale& scale, WPARAM wparam, LPARAM lparam) {
  // The id is compared as 32 bits, since on 64-bit Windows lparam may carry OBJID_CLIENT
  // sign-extended or not.
  if (static_cast<DWORD>(lparam) == static_cast<DWORD>(OBJID_CLIENT)) {
    if (!client_) client_ = AccessibleClient::create(window, form, scale, press_message);
    if (client_) return LresultFromObject(IID_IAccessible, wparam, client_);
  }
  return DefWindowProcW(window, WM_GETOBJECT, wparam, lparam);
}

void AssistiveAccess::picture_button_changed() {
  if (client_) client_->button_changed();
}

void AssistiveAccess::forget_object() {
  if (!client_) return;
  client_->disconnect();
  client_->Release();
  client_ = nullptr;
}

}  // namespace quorix
