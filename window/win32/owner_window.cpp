/*
 * Registers a window class for the hidden owner window and creates that window, storing a pointer
 * to the OwnerWindow in its user data so the static procedure can reach the object. The procedure
 * hands the taskbar's button-created message to the TaskbarButton and repeats it to the main
 * window. Once pass_requests_to has named a main window, activation goes on to that window's last
 * active popup and close requests are posted to it.
 */
#include "window/win32/owner_window.h"

#include <string>

#include "platform/wide_text_win32.h"

namespace quorix {
namespace {

constexpr wchar_t application_class[] = L"QuorixApplication";

}  // namespace

OwnerWindow::OwnerWindow(HINSTANCE instance) {
  WNDCLASSEXW application{};
  application.cbSize = sizeof(application);
  application.lpfnWndProc = procedure;
  application.hInstance = instance;
  application.hIcon = LoadIconW(instance, L"MAINICON");
  application.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  application.lpszClassName = application_class;
  RegisterClassExW(&application);
  // It has no size and sits at the screen's centre. The caption, system menu and minimize box
  // styles are kept on this unowned popup.
  window_ = CreateWindowExW(0, application_class, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                            nullptr, instance, nullptr);
  // Messages sent during CreateWindowExW find no user data yet, so the procedure sees a null self
  // and gives them to DefWindowProcW.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The procedure checks for the button, so a button-created message arriving before this line
  // falls through to the default handling.
  taskbar_button_ = std::make_unique<TaskbarButton>(window_);
}

OwnerWindow::~OwnerWindow() {
  if (window_) DestroyWindow(window_);
}

// The temporary u16string lives until the end of the full expression, so the pointer from wide
// stays valid through SetWindowTextW.
void OwnerWindow::set_title(std::u16string_view title) { SetWindowTextW(window_, wide(std::u16string(title))); }

// It is shown without activation, so the main window shown just before keeps the focus.
void OwnerWindow::show() { ShowWindow(window_, SW_SHOWNOACTIVATE); }

// The taskbar button's window passes activation and close requests on to
// the main window, or to the message box in front of it.
LRESULT CALLBACK OwnerWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<OwnerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && self->taskbar_button_ && message == TaskbarButton::created_message()) {
    self->taskbar_button_->created();
    // The run's bar, told to a button that is gone, is told again.
    if (self->main_) SendMessageW(self->main_, message, 0, 0);
    return 0;
  }
  const HWND main = self ? self->main_ : nullptr;
  // If a message box is open over the main window, GetLastActivePopup returns the box, so the box
  // comes forward rather than the window behind it.
  if (main && message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE) {
    self->taskbar_button_->brought_forward();
    SetActiveWindow(GetLastActivePopup(main));
    return 0;
  }
  if (main && message == WM_CLOSE) {
    // The close is posted, not sent, so the main window handles it in its own turn of the message
    // loop.
    PostMessageW(main, WM_CLOSE, 0, 0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace quorix
