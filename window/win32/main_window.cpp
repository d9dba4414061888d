/*
 * Registers the "TForm1" class and creates the main window under the owner window, centred at the
 * system dpi, then builds its native controls and lays them out again if the window's display has
 * another dpi. Lay-out sizes the frame from the form's client size at the scale, then corrects it
 * once so the client area matches. As the event loop's LoopWindow it passes log flushing to the
 * controls, turns Tab into focus moves and destroys the window.
 */
#include "window/win32/main_window.h"

#include "window/form/form1.h"
#include "window/win32/assistive_access.h"
#include "window/win32/native_controls.h"
#include "window/win32/owner_window.h"
#include "window/win32/picture_peer.h"

namespace quorix {
namespace {

constexpr wchar_t form_class[] = L"TForm1";
constexpr wchar_t form_caption[] = L"Quorix";
constexpr DWORD form_style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD form_extended_style = WS_EX_DLGMODALFRAME;

SIZE frame_at(const Scale& scale) {
  const SIZE client{scale(TForm1::ClientWidth), scale(TForm1::ClientHeight)};
  return frame_size(client, form_style, form_extended_style, scale.dpi());
}

POINT centred(SIZE frame) {
  // A frame larger than the screen gets a negative corner, its edges off screen by equal amounts.
  return POINT{(GetSystemMetrics(SM_CXSCREEN) - frame.cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - frame.cy) / 2};
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, OwnerWindow& owner, EventLoop& event_loop, AssistiveAccess& assistive_access)
    : instance_(instance), owner_(owner), event_loop_(event_loop), assistive_access_(assistive_access) {}

MainWindow::~MainWindow() { destroy(); }

void MainWindow::create(::TForm1& form) {
  form_ = &form;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance_;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = form_class;
  RegisterClassExW(&window_class);

  // At the system's scale until the window knows the scale of its display.
  scale_ = Scale(system_dpi());
  const SIZE frame = frame_at(scale_);
  const POINT at = centred(frame);
  CreateWindowExW(form_extended_style, form_class, form_caption, form_style, at.x, at.y, frame.cx, frame.cy,
                  owner_.window(), nullptr, instance_, this);
  owner_.pass_requests_to(window_);

  controls_ = std::make_unique<NativeControls>(instance_, window_, form, scale_, hints_enabled_);
  // Changes of the picture button go to assistive access, which passes them on only once an
  // accessible object exists.
  controls_->picture_button().tell_changes_to([this] { assistive_access_.picture_button_changed(); });

  // A display scaled otherwise than the system (another monitor).
  if (const int dpi = dpi_of(window_); dpi != scale_.dpi()) {
    lay_out(dpi, nullptr);
  } else {
    keep_client_size();
  }
}

void MainWindow::show() {
  focus_when_deactivated_ = controls_->input_line();
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

void MainWindow::focus_input_line() { SetFocus(controls_->input_line()); }

void MainWindow::lay_out(int dpi, const POINT* top_left) {
  scale_ = Scale(dpi);
  const SIZE frame = frame_at(scale_);
  // Without top_left the window is centred again at its new size.
  const POINT at = top_left ? *top_left : centred(frame);
  SetWindowPos(window_, nullptr, at.x, at.y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  keep_client_size();
  controls_->rescaled();
  // Frame and every child are repainted once fonts and places have changed.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The frame is reckoned for the display's scale; where the system draws it
// otherwise, the client area still gets its size.
void MainWindow::keep_client_size() {
  RECT client{};
  GetClientRect(window_, &client);
  // E.g. with ClientWidth scaling to 300 and a client area of 296, the frame widens by 4 pixels; a
  // surplus gives a negative value and shrinks it.
  const int missing_width = scale_(TForm1::ClientWidth) - client.right;
  const int missing_height = scale_(TForm1::ClientHeight) - client.bottom;
  if (missing_width == 0 && missing_height == 0) return;
  RECT frame{};
  GetWindowRect(window_, &frame);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left + missing_width,
               frame.bottom - frame.top + missing_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::show_log_lines() {
  if (controls_) controls_->show_log_lines();
}

void MainWindow::show_log_lines_when_due() {
  if (controls_) controls_->show_log_lines_when_due();
}

void MainWindow::show_whole_log() {
  if (controls_) controls_->show_whole_log();
}

bool MainWindow::move_focus_on_tab(const MSG& message) {
  // Only a Tab key press aimed at the main window or one of its direct children is taken; anything
  // else is dispatched normally.
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || !window_) return false;
  if (message.hwnd != window_ && GetParent(message.hwnd) != window_) return false;
  // A negative key state means Shift is down, so the focus moves backwards.
  controls_->move_focus(GetKeyState(VK_SHIFT) < 0);
  return true;
}

void MainWindow::destroy() {
  // Does nothing while there is no window.
  if (window_) DestroyWindow(window_);
}

}  // namespace quorix
