// The main window's messages: handle_message unpacks each and forwards it to
// the function that knows what it means for the window.
#include <windows.h>

#include <windowsx.h>

#include "window/form/form1.h"
#include "window/win32/win32_back_end.h"
#include "window/win32/picture_peer.h"
#include "window/win32/taskbar_button.h"
#include "window/win32/text_box_peers.h"

namespace quorix {
namespace {

POINT point_of(LPARAM lparam) { return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

}  // namespace

LRESULT CALLBACK Win32BackEnd::window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Win32BackEnd*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->main_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32BackEnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || !self->form_) return DefWindowProcW(window, message, wparam, lparam);
  // No exception may cross back into Windows.
  LRESULT result = 0;
  self->form_->handle_event([&] { result = self->handle_message(window, message, wparam, lparam); });
  return result;
}

LRESULT Win32BackEnd::handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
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
      control_notified(reinterpret_cast<HWND>(lparam), HIWORD(wparam));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (const HBRUSH brush = colours(reinterpret_cast<HWND>(lparam), reinterpret_cast<HDC>(wparam)))
        return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_ACTIVATE:
      activated(LOWORD(wparam) != WA_INACTIVE);
      return 0;
    case WM_DPICHANGED:
      dpi_changed(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_GETOBJECT:
      return accessible_object(wparam, lparam);
    case assistive_press_message:
      pressed_by_assistive_technology();
      return 0;
    case WM_CLOSE:
      close_requested();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      forget_accessible_object();
      main_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void Win32BackEnd::paint() {
  PAINTSTRUCT paint_info;
  const HDC dc = BeginPaint(main_, &paint_info);
  picture_button_->paint(dc);
  EndPaint(main_, &paint_info);
}

// The hand over the picture button; elsewhere the class's arrow.
bool Win32BackEnd::set_cursor(HWND over, UINT hit_test) {
  if (over != main_ || hit_test != HTCLIENT) return false;
  POINT at;
  GetCursorPos(&at);
  ScreenToClient(main_, &at);
  if (!picture_button_->hit(at)) return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return true;
}

void Win32BackEnd::mouse_pressed(MouseButton button, bool second_of_double_click, POINT at) {
  if (!picture_button_->hit(at)) return;
  run_handler([&] {
    if (form_->picture_button_pressed(button, second_of_double_click)) SetCapture(main_);
  });
}

void Win32BackEnd::mouse_released(MouseButton button, POINT at) {
  const bool inside = picture_button_->hit(at);
  if (button == MouseButton::left && GetCapture() == main_) {
    releasing_capture_ = true;
    ReleaseCapture();
    releasing_capture_ = false;
  }
  run_handler([&] { form_->picture_button_released(button, inside); });
}

// Only a capture taken away by someone else disarms the click.
void Win32BackEnd::capture_changed() {
  if (!releasing_capture_) form_->picture_button_capture_lost();
}

// The user's typing reaches the form's controls; a text box taking the
// focus may need to catch up with its text first.
void Win32BackEnd::control_notified(HWND control, UINT notice) {
  for (const auto& child : children_) {
    if (control != child->window()) continue;
    if (notice == EN_CHANGE && !child->changing_natively()) child->native_text_changed();
    if (notice == EN_SETFOCUS) child->focus_taken();
  }
}

// White text on grey for the log panel, the window's text on its white for
// the prompt; nothing (the system's colours) for the rest.
HBRUSH Win32BackEnd::colours(HWND control, HDC dc) const {
  if (log_panel_ && control == log_panel_->window()) {
    SetTextColor(dc, log_panel_text_colour);
    SetBkColor(dc, log_panel_colour);
    return log_panel_brush_;
  }
  if (control == label_) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, RGB(255, 255, 255));
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  }
  return nullptr;
}

// The focus comes back to the control that had it when the window was left,
// unless that control has been hidden meanwhile.
void Win32BackEnd::activated(bool active) {
  if (!active) {
    const HWND focus = GetFocus();
    if (focus && GetParent(focus) == main_) focus_when_deactivated_ = focus;
    return;
  }
  taskbar_button_->brought_forward();
  const bool restore = focus_when_deactivated_ && IsWindowVisible(focus_when_deactivated_);
  SetFocus(restore ? focus_when_deactivated_ : main_);
}

// Moved to a display of another scale: the layout follows, where the
// system suggests.
void Win32BackEnd::dpi_changed(int dpi, const RECT& suggested) {
  const POINT top_left{suggested.left, suggested.top};
  lay_out(dpi, &top_left);
}

}  // namespace quorix
