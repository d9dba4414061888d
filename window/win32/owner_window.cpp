// The application's hidden owner window: it carries the taskbar button with
// the icon and the title, and owns the main window and the message boxes.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "window/win32/win32_back_end.h"
#include "window/win32/picture_peer.h"
#include "window/win32/taskbar_button.h"
#include "window/win32/text_box_peers.h"

namespace quorix {
namespace {

constexpr wchar_t application_class[] = L"QuorixApplication";

}  // namespace

Win32BackEnd::Win32BackEnd(HINSTANCE instance)
    : instance_(instance),
      icon_(LoadIconW(instance, L"MAINICON")),
      small_icon_(static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), LR_SHARED))) {
  // The window's thread serves the accessible object to other processes
  // and asks the shell for the taskbar list.
  com_started_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  WNDCLASSEXW application{};
  application.cbSize = sizeof(application);
  application.lpfnWndProc = owner_procedure;
  application.hInstance = instance_;
  application.hIcon = icon_;
  application.hIconSm = small_icon_;
  application.lpszClassName = application_class;
  RegisterClassExW(&application);
  owner_ = CreateWindowExW(0, application_class, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                           GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr,
                           instance_, nullptr);
  SetWindowLongPtrW(owner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  taskbar_button_ = std::make_unique<TaskbarButton>(owner_);
}

Win32BackEnd::~Win32BackEnd() {
  if (owner_) DestroyWindow(owner_);
  if (font_) DeleteObject(font_);
  if (log_panel_brush_) DeleteObject(log_panel_brush_);
  taskbar_button_.reset();  // its COM object goes before COM does
  if (com_started_) CoUninitialize();
}

Taskbar& Win32BackEnd::taskbar() { return *taskbar_button_; }

void Win32BackEnd::set_title(std::u16string_view title) {
  const std::u16string text(title);
  title_.assign(text.begin(), text.end());
  SetWindowTextW(owner_, title_.c_str());
}

void Win32BackEnd::enable_hints() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  hints_enabled_ = true;
}

// The taskbar button's window passes activation and close requests on to
// the main window, or to the message box in front of it.
LRESULT CALLBACK Win32BackEnd::owner_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Win32BackEnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && self->taskbar_button_ && message == TaskbarButton::created_message()) {
    self->taskbar_button_->created();
    return 0;
  }
  const HWND main = self ? self->main_ : nullptr;
  if (main && message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE) {
    self->taskbar_button_->brought_forward();
    SetActiveWindow(GetLastActivePopup(main));
    return 0;
  }
  if (main && message == WM_CLOSE) {
    PostMessageW(main, WM_CLOSE, 0, 0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace quorix
