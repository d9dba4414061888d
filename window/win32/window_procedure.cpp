// The main window's messages: handle_message unpacks each and forwards it to
// the function that knows what it means for the window.
#include <windows.h>

#include <windowsx.h>

#include "window/form/form1.h"
#include "window/win32/assistive_access.h"
#include "window/win32/main_window.h"
#include "window/win32/native_controls.h"
#include "window/win32/owner_window.h"
#include "window/win32/picture_peer.h"
#include "window/win32/taskbar_button.h"

namespace quorix {
namespace {

POINT point_of(LPARAM lparam) { return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

}  // namespace

// Until its controls exist, the window is the system's.
LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || !self->controls_) return DefWindowProcW(window, message, wparam, lparam);
  // No exception may cross back into Windows.
  LRESULT result = 0;
  self->form_->handle_event([&] { result = self->handle_message(window, message, wparam, lparam); });
  return result;
}

LRESULT MainWindow::handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == TaskbarButton::created_message()) {
    form_->taskbar_button_created();
    return 0;
  }
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_SETCURSOR:
      if (set_cursor(reinterpret_cast<HWND>(wparam), LOWORD(lparam))) return TRUE;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      mouse_pressed(MouseButton::left, message == WM_LBUTTONDBLCLK, point_of(lparam));
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      mouse_pressed(MouseButton::right, message == WM_RBUTTONDBLCLK, point_of(lparam));
      return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      mouse_pressed(MouseButton::middle, message == WM_MBUTTONDBLCLK, point_of(lparam));
      return 0;
    case WM_LBUTTONUP:
      mouse_released(MouseButton::left, point_of(lparam));
      return 0;
    case WM_RBUTTONUP:
      mouse_released(MouseButton::right, point_of(lparam));
      return 0;
    case WM_MBUTTONUP:
      mouse_released(MouseButton::middle, point_of(lparam));
      return 0;
    case WM_CAPTURECHANGED:
      capture_changed();
      return 0;
    case WM_COMMAND:
      controls_->notified(reinterpret_cast<HWND>(lparam), HIWORD(wparam));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (const HBRUSH brush = controls_->colours(reinterpret_cast<HWND>(lparam), reinterpret_cast<HDC>(wparam)))
        return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_ACTIVATE:
      activated(LOWORD(wparam) != WA_INACTIVE);
      return 0;
    case WM_DPICHANGED: {
      // Moved to a display of another scale: the layout follows, where the
      // system suggests.
      const auto& suggested = *reinterpret_cast<const RECT*>(lparam);
      const POINT top_left{suggested.left, suggested.top};
      lay_out(LOWORD(wparam), &top_left);
      return 0;
    }
    case WM_GETOBJECT:
      return assistive_access_.object(window_, *form_, scale_, wparam, lparam);
    case AssistiveAccess::press_message:
      pressed_by_assistive_technology();
      return 0;
    case WM_CLOSE:
      // During a run the form asks first.
      if (form_->close_requested()) event_loop_.close_requested();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      assistive_access_.forget_object();
      owner_.pass_requests_to(nullptr);
      window_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void MainWindow::paint() {
  PAINTSTRUCT paint_info;
  const HDC dc = BeginPaint(window_, &paint_info);
  controls_->picture_button().paint(dc);
  EndPaint(window_, &paint_info);
}

// The hand over the picture button; elsewhere the class's arrow.
bool MainWindow::set_cursor(HWND over, UINT hit_test) {
  if (over != window_ || hit_test != HTCLIENT) return false;
  POINT at;
  GetCursorPos(&at);
  ScreenToClient(window_, &at);
  if (!controls_->picture_button().hit(at)) return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return true;
}

void MainWindow::mouse_pressed(MouseButton button, bool second_of_double_click, POINT at) {
  if (!controls_->picture_button().hit(at)) return;
  event_loop_.run_handler([&] {
    if (form_->picture_button_pressed(button, second_of_double_click)) SetCapture(window_);
  });
}

void MainWindow::mouse_released(MouseButton button, POINT at) {
  const bool inside = controls_->picture_button().hit(at);
  if (button == MouseButton::left && GetCapture() == window_) {
    releasing_capture_ = true;
    ReleaseCapture();
    releasing_capture_ = false;
  }
  event_loop_.run_handler([&] { form_->picture_button_released(button, inside); });
}

// Only a capture taken away by someone else disarms the click.
void MainWindow::capture_changed() {
  if (!releasing_capture_) form_->picture_button_capture_lost();
}

// The focus comes back to the control that had it when the window was left,
// unless that control has been hidden meanwhile.
void MainWindow::activated(bool active) {
  if (!active) {
    const HWND focus = GetFocus();
    if (focus && GetParent(focus) == window_) focus_when_deactivated_ = focus;
    return;
  }
  owner_.taskbar_button().brought_forward();
  const bool restore = focus_when_deactivated_ && IsWindowVisible(focus_when_deactivated_);
  SetFocus(restore ? focus_when_deactivated_ : window_);
}

// The mouse's own path, a left press and release at the button's centre,
// when a user's click could reach the button now: it is shown, the window
// takes input, no handler runs and the mouse does not hold it.
void MainWindow::pressed_by_assistive_technology() {
  const RECT r = scale_(form_->Image1.bounds());
  const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  if (event_loop_.in_handler() || !IsWindowEnabled(window_) || GetCapture() == window_ ||
      !controls_->picture_button().hit(centre))
    return;
  mouse_pressed(MouseButton::left, false, centre);
  mouse_released(MouseButton::left, centre);
}

}  // namespace quorix
