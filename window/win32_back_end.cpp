/*
 * Runs the program's windows on Win32: a zero-size owner window carries the taskbar button and
 * passes activation and closing on to the main window, whose native controls are each paired with
 * a peer that mirrors a form control into its window and reports the user's edits back. run shows
 * the windows and loops messages through dispatch, which flushes the log panel's buffered lines
 * around input and after every message, while process_pending_events lets a running handler pump
 * messages at a throttled rate. Handlers run through run_handler, which counts nesting so a close
 * request during a handler is put off until the outermost one returns. The calls go constructor,
 * then set_title and enable_hints, then create_window, then run.
 */
#include "window/win32_back_end.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "export/save_dialog_settings.h"
#include "platform/ansi_code_page.h"
#include "window/form1.h"
#include "window/utf16.h"

namespace quorix {
namespace {

// The owner window's class; its icons are the ones the taskbar button shows.
constexpr wchar_t application_class[] = L"QuorixApplication";
constexpr wchar_t form_class[] = L"TForm1";
constexpr wchar_t form_caption[] = L"Quorix";
// Client area in pixels; the frame is reckoned from it with AdjustWindowRectEx.
constexpr int client_width = 282;
constexpr int client_height = 110;
constexpr DWORD form_style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD form_extended_style = WS_EX_DLGMODALFRAME;
constexpr DWORD text_box_style = WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
// Grey background and white text for the log panel, applied in WM_CTLCOLOREDIT; the brush is made
// from the same colour.
constexpr COLORREF log_panel_colour = RGB(128, 128, 128);
constexpr COLORREF log_panel_text_colour = RGB(255, 255, 255);
// Id of the only tool registered with the tooltip; adding, moving and retitling it all find it by
// the form window and this id.
constexpr UINT_PTR picture_button_tool = 1;
constexpr int hint_initial_ms = 500;
constexpr int hint_shown_ms = 2500;

// On Windows char16_t and wchar_t are both 16-bit UTF-16 units; the pointer is valid only while
// text lives unchanged.
const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// Milliseconds since system start, from a 64-bit counter.
std::chrono::milliseconds tick_count() { return std::chrono::milliseconds(GetTickCount64()); }

std::u16string window_text(HWND window) {
  // One unit more than the length, for the terminator GetWindowTextW writes.
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  const int length = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()));
  // Resizing to the copied count drops the terminator and any slack if the text shrank between the
  // two calls; a negative result counts as empty.
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return text;
}

// Bounds holds width and height while RECT holds exclusive right and bottom: {10, 20, 30, 40}
// becomes {10, 20, 40, 60}.
RECT rect_of(const Bounds& bounds) {
  return RECT{bounds.left, bounds.top, bounds.left + bounds.width, bounds.top + bounds.height};
}

// Marks a peer's own change of its native control, so the change notice it
// causes is not taken for the user's typing.
class OwnChange {
 public:
  // Raises the flag for the guard's lifetime; guards on the same flag must not nest, because the
  // first one to end clears it.
  explicit OwnChange(bool& flag) : flag_(flag) { flag_ = true; }
  OwnChange(const OwnChange&) = delete;
  OwnChange& operator=(const OwnChange&) = delete;
  ~OwnChange() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

// Base peer for a native child window: it shows, hides and moves it, and gives subclasses hooks
// for user edits (EN_CHANGE) and focus (EN_SETFOCUS), which handle_message calls.
class Win32BackEnd::ChildPeer : public ControlPeer {
 public:
  ChildPeer(HWND form, HWND window, Control& control) : form_(form), window_(window), control_(control) {}

  HWND window() const { return window_; }
  const Control& control() const { return control_; }
  bool changing_natively() const { return own_change_; }

  void visible_changed() override {
    // Focus goes to the form before hiding, so the keyboard is not left on a hidden control.
    if (!control_.visible() && GetFocus() == window_) SetFocus(form_);
    // SW_SHOWNA shows the control without activating it.
    ShowWindow(window_, control_.visible() ? SW_SHOWNA : SW_HIDE);
  }
  void bounds_changed() override {
    const Bounds& b = control_.bounds();
    // Here bounds are used as pixels, without scaling.
    SetWindowPos(window_, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The user changed the native control's text.
  virtual void native_text_changed() {}
  virtual void focus_taken() {}

 protected:
  // True while the peer writes its own native window; handle_message ignores the EN_CHANGE notices
  // raised meanwhile.
  bool own_change_ = false;

 private:
  HWND form_;
  HWND window_;
  Control& control_;
};

class Win32BackEnd::EditPeer final : public ChildPeer {
 public:
  EditPeer(HWND form, HWND window, Edit& edit) : ChildPeer(form, window, edit), edit_(edit) {}
  void text_changed() override {
    // Without the guard, SetWindowTextW's EN_CHANGE would hand the Edit its own text back as the
    // user's.
    const OwnChange change(own_change_);
    SetWindowTextW(window(), wide(edit_.text()));
  }
  // Each user change reads the whole native text back.
  void native_text_changed() override { edit_.take_user_text(window_text(window())); }

 private:
  Edit& edit_;
};

// A word-wrapped box takes milliseconds per appended line on some systems,
// more than a page of the run costs; a thousand pages a second cannot be
// watched anyway. So lines reach the native box at most every 200 ms while
// a run appends them, and at once before anything else may look: the next
// paint, the user's input, a message, the handler's end.
class Win32BackEnd::LogPanelPeer final : public ChildPeer {
 public:
  LogPanelPeer(HWND form, HWND window, Memo& memo) : ChildPeer(form, window, memo), memo_(memo) {}
  void text_changed() override {
    // Replacing the whole text drops the lines and scrolls still buffered, since the new text
    // already holds everything.
    pending_.clear();
    pending_scrolls_ = 0;
    const OwnChange change(own_change_);
    SetWindowTextW(window(), wide(memo_.text()));
  }
  void text_appended(std::u16string_view inserted) override {
    pending_ += inserted;
    // Appended text waits in pending_ until the throttle is due.
    flush_if_due();
  }
  void scroll_one_line() override {
    // With nothing buffered the scroll happens at once; otherwise it waits, so it comes after the
    // buffered lines reach the box.
    if (pending_.empty()) {
      SendMessageW(window(), WM_VSCROLL, SB_LINEDOWN, 0);
    } else {
      ++pending_scrolls_;
    }
  }
  void native_text_changed() override { memo_.take_user_text(window_text(window())); }

  void flush_if_due() {
    if (refresh_.due(tick_count())) flush();
  }
  void flush() {
    // The time is recorded even when nothing is pending, so the next interval counts from now.
    refresh_.happened(tick_count());
    if (pending_.empty()) return;
    {
      const OwnChange change(own_change_);
      const auto end = static_cast<WPARAM>(GetWindowTextLengthW(window()));
      // An empty selection at the end followed by EM_REPLACESEL appends the buffered text without
      // resending what the box already holds.
      SendMessageW(window(), EM_SETSEL, end, static_cast<LPARAM>(end));
      SendMessageW(window(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide(pending_)));
      SendMessageW(window(), EM_SCROLLCARET, 0, 0);
    }
    pending_.clear();
    // Deferred scrolls are replayed one line each, now that the lines they follow are in the box.
    for (; pending_scrolls_ > 0; --pending_scrolls_) SendMessageW(window(), WM_VSCROLL, SB_LINEDOWN, 0);
  }

 private:
  Memo& memo_;
  std::u16string pending_;
  int pending_scrolls_ = 0;
  Throttle refresh_{std::chrono::milliseconds(200)};
};

class Win32BackEnd::PageMemoPeer final : public ChildPeer {
 public:
  PageMemoPeer(HWND form, HWND window, PageMemo& memo) : ChildPeer(form, window, memo), memo_(memo) {
    // The subclass carries this peer as its data, so the destructor removes it before the peer
    // goes away.
    SetWindowSubclass(window, &PageMemoPeer::answer_from_memory, 0, reinterpret_cast<DWORD_PTR>(this));
  }
  ~PageMemoPeer() override { RemoveWindowSubclass(window(), &PageMemoPeer::answer_from_memory, 0); }
  PageMemoPeer(const PageMemoPeer&) = delete;
  PageMemoPeer& operator=(const PageMemoPeer&) = delete;

  // A change only marks the box as behind; the page reaches the native box when it takes the
  // focus.
  void text_changed() override { stale_ = true; }
  void bring_up_to_date() {
    if (!stale_) return;
    const OwnChange change(own_change_);
    // The memo's text is in the ANSI code page; the native box gets it as UTF-16.
    SetWindowTextW(window(), wide(from_ansi(memo_.text())));
    stale_ = false;
  }
  void focus_taken() override { bring_up_to_date(); }
  // The user's edits go back converted to the ANSI code page.
  void native_text_changed() override { memo_.take_user_text(to_ansi(window_text(window()))); }

 private:
  // Filling a word-wrapped box with a whole page costs seconds under some
  // systems, so while the box is behind its text, whoever reads it (screen
  // readers, automation) is answered from the text itself.
  static LRESULT CALLBACK answer_from_memory(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                             DWORD_PTR self) noexcept {
    auto& peer = *reinterpret_cast<PageMemoPeer*>(self);
    // Only text queries are answered while the box is behind; everything else, and everything once
    // it is up to date, goes to the box.
    if (!peer.stale_ || (message != WM_GETTEXT && message != WM_GETTEXTLENGTH))
      return DefSubclassProc(window, message, wparam, lparam);
    try {
      const std::u16string text = from_ansi(peer.memo_.text());
      // The length is in UTF-16 units, without the terminator.
      if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
      // wparam is the buffer's size including the terminator; zero leaves room for nothing.
      if (wparam == 0) return 0;
      // A 5-unit buffer and an 8-unit text copy 4 units, put the terminator at out[4] and return
      // 4.
      const std::size_t count = std::min<std::size_t>(text.size(), wparam - 1);
      auto* out = reinterpret_cast<char16_t*>(lparam);
      std::copy_n(text.data(), count, out);
      out[count] = u'\0';
      return static_cast<LRESULT>(count);
    } catch (...) {
      // The callback is noexcept, so a failing conversion answers with nothing copied rather than
      // letting the exception out.
      return 0;
    }
  }

  PageMemo& memo_;
  bool stale_ = false;
};

// The picture button, drawn on the form's own surface over its white.
class Win32BackEnd::PicturePeer final : public ControlPeer {
 public:
  // shown_at_ keeps the last bounds drawn, so a move can repaint both the old place and the new;
  // the pixels are prepared at once.
  PicturePeer(HWND form, Image& image) : form_(form), image_(image), shown_at_(image.bounds()) {
    picture_changed();
  }

  void attach_hint(HWND tooltip) {
    tooltip_ = tooltip;
    // TTF_SUBCLASS lets the tooltip watch the mouse on the form window itself.
    TTTOOLINFOW tool = tool_info();
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  bool hit(POINT at) const {
    const RECT r = rect_of(image_.bounds());
    // A hidden button is never hit.
    return image_.visible() && PtInRect(&r, at);
  }
  void paint(HDC dc) const {
    if (!image_.visible() || pixels_.empty()) return;
    const Bounds& b = image_.bounds();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = image_.picture().width();
    // A negative height makes a top-down bitmap, with the first row of pixels at the top.
    info.bmiHeader.biHeight = -image_.picture().height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const auto rows = static_cast<UINT>(image_.picture().height());
    // Drawn at the control's bounds from the picture's own rows, starting at the source's first
    // pixel.
    SetDIBitsToDevice(dc, b.left, b.top, static_cast<DWORD>(b.width), static_cast<DWORD>(b.height), 0, 0, 0, rows,
                      pixels_.data(), &info, DIB_RGB_COLORS);
  }

  void visible_changed() override {
    invalidate(image_.bounds());
    update_hint_area();
  }
  void bounds_changed() override {
    // The old area is repainted white and the new one draws the button.
    invalidate(shown_at_);
    shown_at_ = image_.bounds();
    invalidate(shown_at_);
    update_hint_area();
  }
  void picture_changed() override {
    // The pixels are already composed over white, matching the form's background, so no blending
    // is needed when drawing.
    pixels_ = image_.picture().over_white();
    invalidate(image_.bounds());
  }
  void hint_changed() override {
    if (!tooltip_) return;
    TTTOOLINFOW tool = tool_info();
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  void repaint() override {
    const RECT r = rect_of(image_.bounds());
    // RDW_UPDATENOW paints at once instead of waiting for the message loop's WM_PAINT, which
    // matters while a handler runs.
    RedrawWindow(form_, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }

 private:
  TTTOOLINFOW tool_info() {
    // The text lives in the member, so the pointer in lpszText stays valid after tool_info
    // returns.
    hint_text_ = image_.hint();
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = form_;
    tool.uId = picture_button_tool;
    // A hidden button gets an empty area, so its hint cannot show.
    tool.rect = image_.visible() ? rect_of(image_.bounds()) : RECT{};
    tool.lpszText = const_cast<wchar_t*>(wide(hint_text_));
    return tool;
  }
  void update_hint_area() {
    if (!tooltip_) return;
    TTTOOLINFOW tool = tool_info();
    SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  void invalidate(const Bounds& bounds) {
    const RECT r = rect_of(bounds);
    InvalidateRect(form_, &r, TRUE);
  }

  HWND form_;
  Image& image_;
  Bounds shown_at_;
  HWND tooltip_ = nullptr;
  std::u16string hint_text_;
  std::vector<std::uint8_t> pixels_;
};

// The icon is loaded with LR_SHARED, so the system manages it and the destructor does not free it.
Win32BackEnd::Win32BackEnd(HINSTANCE instance)
    : instance_(instance),
      icon_(LoadIconW(instance, L"MAINICON")),
      small_icon_(static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), LR_SHARED))) {
  WNDCLASSEXW application{};
  application.cbSize = sizeof(application);
  application.lpfnWndProc = owner_procedure;
  application.hInstance = instance_;
  application.hIcon = icon_;
  application.hIconSm = small_icon_;
  application.lpszClassName = application_class;
  RegisterClassExW(&application);
  // A zero-size popup whose only job is the taskbar button; the main window, owned by it, has no
  // button of its own.
  owner_ = CreateWindowExW(0, application_class, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                           GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr,
                           instance_, nullptr);
  // Set only after creation, so messages during creation see no back end and go to DefWindowProcW.
  SetWindowLongPtrW(owner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32BackEnd::~Win32BackEnd() {
  // Destroying the owner also destroys the main window it owns.
  if (owner_) DestroyWindow(owner_);
  if (font_) DeleteObject(font_);
  if (log_panel_brush_) DeleteObject(log_panel_brush_);
}

void Win32BackEnd::set_title(std::u16string_view title) {
  const std::u16string text(title);
  // Kept because every message box uses it as its caption.
  title_.assign(text.begin(), text.end());
  SetWindowTextW(owner_, title_.c_str());
}

void Win32BackEnd::enable_hints() {
  // ICC_WIN95_CLASSES includes the tooltip class, which create_window needs when hints_enabled_ is
  // set; so this must come first.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  hints_enabled_ = true;
}

void Win32BackEnd::create_window(::TForm1& form) {
  form_ = &form;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance_;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = form_class;
  RegisterClassExW(&window_class);

  // Turns the client size into the frame size for the main window's styles.
  RECT frame{0, 0, client_width, client_height};
  AdjustWindowRectEx(&frame, form_style, FALSE, form_extended_style);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // this reaches the window procedure, which sets main_ on WM_NCCREATE before CreateWindowExW
  // returns; create_child below needs it as the parent.
  CreateWindowExW(form_extended_style, form_class, form_caption, form_style, left, top, width, height, owner_, nullptr,
                  instance_, this);

  // -11 asks for a character height of 11 pixels.
  font_ = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  log_panel_brush_ = CreateSolidBrush(log_panel_colour);

  // Made first, so the controls created after it lie above it.
  label_ = create_child(L"STATIC", wide(form.Label1.caption()), SS_CENTER | SS_NOPREFIX, 0, form.Label1);
  label_peer_ = std::make_unique<ChildPeer>(main_, label_, form.Label1);
  form.Label1.set_peer(label_peer_.get());

  picture_button_ = std::make_unique<PicturePeer>(main_, form.Image1);
  form.Image1.set_peer(picture_button_.get());

  const HWND input = create_child(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, form.Edit1);
  const HWND response = create_child(L"EDIT", L"", text_box_style, WS_EX_CLIENTEDGE, form.Memo1);
  const HWND log = create_child(L"EDIT", L"", text_box_style, WS_EX_CLIENTEDGE, form.Memo3);
  // A limit of 0 raises the edit controls' text limit to its maximum.
  for (const HWND box : {input, response, log}) SendMessageW(box, EM_SETLIMITTEXT, 0, 0);

  auto input_peer = std::make_unique<EditPeer>(main_, input, form.Edit1);
  auto response_peer = std::make_unique<PageMemoPeer>(main_, response, form.Memo1);
  auto log_peer = std::make_unique<LogPanelPeer>(main_, log, form.Memo3);
  input_line_ = input_peer.get();
  log_panel_ = log_peer.get();
  form.Edit1.set_peer(input_peer.get());
  form.Memo1.set_peer(response_peer.get());
  form.Memo3.set_peer(log_peer.get());
  // The order of children_ is the order move_focus_on_tab walks.
  children_.push_back(std::move(input_peer));
  children_.push_back(std::move(response_peer));
  children_.push_back(std::move(log_peer));

  // Only when enable_hints ran first.
  if (hints_enabled_) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, main_, nullptr, instance_,
                               nullptr);
    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, hint_initial_ms);
    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, hint_shown_ms);
    picture_button_->attach_hint(tooltip_);
  }
}

HWND Win32BackEnd::create_child(const wchar_t* window_class, const wchar_t* text, DWORD style, DWORD extended_style,
                                const Control& control) {
  const Bounds& b = control.bounds();
  const DWORD visible = control.visible() ? WS_VISIBLE : 0;
  const HWND child = CreateWindowExW(extended_style, window_class, text, WS_CHILD | WS_CLIPSIBLINGS | visible | style,
                                     b.left, b.top, b.width, b.height, main_, nullptr, instance_, nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // A later control lies above an earlier one.
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return child;
}

int Win32BackEnd::run() {
  // No main window (create_window never ran or failed) means exit code 1.
  if (!main_) return 1;
  // So the first activation puts the focus in the input line.
  focus_when_deactivated_ = input_line_->window();
  ShowWindow(main_, SW_SHOWNORMAL);
  UpdateWindow(main_);
  // The owner, of no size, carries the taskbar button with the icon; shown
  // after the main window, which lies above it.
  ShowWindow(owner_, SW_SHOWNOACTIVATE);
  SetFocus(input_line_->window());
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message);
  return static_cast<int>(message.wParam);
}

// A run asks before every page; events wait at most 10 ms of the run's work,
// which no person notices.
void Win32BackEnd::process_pending_events() {
  // Throttled: a call before the period has passed returns at once.
  if (!event_processing_.due(tick_count())) return;
  if (log_panel_) log_panel_->flush_if_due();
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A quit taken here is posted again so run's loop still ends on it, and terminating_ makes the
    // outermost handler destroy the window.
    if (message.message == WM_QUIT) {
      terminating_ = true;
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    dispatch(message);
  }
  // The interval counts from when the queue was drained.
  event_processing_.happened(tick_count());
}

void Win32BackEnd::dispatch(MSG& message) {
  // Keyboard and mouse input flushes the log first, so the user acts on what has really been
  // written.
  const bool input = (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
                     (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
  if (input && log_panel_) log_panel_->flush();
  // A handled Tab is neither translated nor dispatched, so no edit control sees it.
  if (move_focus_on_tab(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  // After every message the buffered lines reach the box.
  if (log_panel_) log_panel_->flush();
}

// Tab and Shift+Tab walk the visible text boxes in tab order, the hidden
// response buffer's native box included.
bool Win32BackEnd::move_focus_on_tab(const MSG& message) {
  // Only Tab presses aimed at the main window or one of its direct children.
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || !main_) return false;
  if (message.hwnd != main_ && GetParent(message.hwnd) != main_) return false;
  const auto count = static_cast<int>(children_.size());
  const HWND focus = GetFocus();
  int current = -1;
  // Index of the focused box, or -1 when the focus lies elsewhere.
  for (int i = 0; i < count; ++i)
    if (children_[static_cast<std::size_t>(i)]->window() == focus) current = i;
  // Stepping by count - 1 modulo count goes back one: with 3 boxes, from 0 Shift+Tab gives (0 + 2)
  // % 3 = 2.
  const int step = GetKeyState(VK_SHIFT) < 0 ? count - 1 : 1;
  // From outside the boxes, the first step lands on the first box going forward or on the last
  // going back.
  int next = current < 0 ? (step == 1 ? count - 1 : 0) : current;
  // At most one full round; if no box is visible the focus stays, though the Tab is still taken.
  for (int tries = 0; tries < count; ++tries) {
    next = (next + step) % count;
    const auto& child = children_[static_cast<std::size_t>(next)];
    if (child->control().visible()) {
      SetFocus(child->window());
      break;
    }
  }
  return true;
}

template <class Handler>
void Win32BackEnd::run_handler(Handler&& handler) {
  // Counts nesting, since a handler that pumps messages through process_pending_events may start
  // another.
  ++handler_depth_;
  handler();
  --handler_depth_;
  // A close put off during handlers happens when the outermost one returns.
  if (handler_depth_ == 0 && terminating_ && main_) DestroyWindow(main_);
}

void Win32BackEnd::close_requested() {
  // Destroying the window under a running handler is avoided; the request is remembered instead.
  if (handler_depth_ > 0) {
    terminating_ = true;
  } else {
    DestroyWindow(main_);
  }
}

bool Win32BackEnd::on_picture_button(LPARAM at) const {
  return picture_button_->hit(POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)});
}

void Win32BackEnd::mouse_pressed(MouseButton button, bool second_of_double_click, LPARAM at) {
  // Presses outside the button are ignored; when the form asks, the capture keeps the release
  // coming even outside the window.
  if (!on_picture_button(at)) return;
  run_handler([&] {
    if (form_->picture_button_pressed(button, second_of_double_click)) SetCapture(main_);
  });
}

void Win32BackEnd::mouse_released(MouseButton button, LPARAM at) {
  // Taken before the capture is released; the form counts the click only when the release is
  // inside.
  const bool inside = on_picture_button(at);
  if (button == MouseButton::Left && GetCapture() == main_) {
    // Marks the release as the back end's own, so the WM_CAPTURECHANGED it sends is not reported
    // as lost capture.
    const OwnChange releasing(releasing_capture_);
    ReleaseCapture();
  }
  run_handler([&] { form_->picture_button_released(button, inside); });
}

// Only the picture button is painted here; the class brush gives the white and the child windows
// draw themselves.
void Win32BackEnd::paint() {
  PAINTSTRUCT paint_info;
  const HDC dc = BeginPaint(main_, &paint_info);
  picture_button_->paint(dc);
  EndPaint(main_, &paint_info);
}

// The taskbar button's window passes activation and close requests on to
// the main window, or to the message box in front of it.
LRESULT CALLBACK Win32BackEnd::owner_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Before the constructor stores the back end, messages go to DefWindowProcW.
  const auto* self = reinterpret_cast<Win32BackEnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  const HWND main = self ? self->main_ : nullptr;
  if (main && message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE) {
    // GetLastActivePopup finds a message box or dialog the main window owns, so that one comes
    // forward instead of the window behind it.
    SetActiveWindow(GetLastActivePopup(main));
    return 0;
  }
  if (main && message == WM_CLOSE) {
    // Posted, so the close passes through the main window's own WM_CLOSE and close_requested.
    PostMessageW(main, WM_CLOSE, 0, 0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK Win32BackEnd::window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Win32BackEnd*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->main_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32BackEnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Until create_window sets form_, the window is left to the system.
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
      // wparam is the window under the cursor and the low word of lparam the hit-test; only the
      // main window's client area may show the hand, everything else keeps the default cursor.
      if (reinterpret_cast<HWND>(wparam) == main_ && LOWORD(lparam) == HTCLIENT) {
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(main_, &at);
        if (picture_button_->hit(at)) {
          SetCursor(LoadCursorW(nullptr, IDC_HAND));
          return TRUE;
        }
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      mouse_pressed(MouseButton::Left, message == WM_LBUTTONDBLCLK, lparam);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      mouse_pressed(MouseButton::Right, message == WM_RBUTTONDBLCLK, lparam);
      return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      mouse_pressed(MouseButton::Middle, message == WM_MBUTTONDBLCLK, lparam);
      return 0;
    case WM_LBUTTONUP:
      mouse_released(MouseButton::Left, lparam);
      return 0;
    case WM_RBUTTONUP:
      mouse_released(MouseButton::Right, lparam);
      return 0;
    case WM_MBUTTONUP:
      mouse_released(MouseButton::Middle, lparam);
      return 0;
    case WM_CAPTURECHANGED:
      if (!releasing_capture_) form_->picture_button_capture_lost();
      return 0;
    case WM_COMMAND:
      for (const auto& child : children_) {
        if (reinterpret_cast<HWND>(lparam) != child->window()) continue;
        // EN_CHANGE raised by a peer's own write is skipped.
        if (HIWORD(wparam) == EN_CHANGE && !child->changing_natively()) child->native_text_changed();
        // EN_SETFOCUS lets the response box fill itself before the user reads or edits it.
        if (HIWORD(wparam) == EN_SETFOCUS) child->focus_taken();
      }
      return 0;
    case WM_CTLCOLOREDIT:
      // Only the log panel is coloured; other edits keep the system colours.
      if (log_panel_ && reinterpret_cast<HWND>(lparam) == log_panel_->window()) {
        const auto dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, log_panel_text_colour);
        SetBkColor(dc, log_panel_colour);
        return reinterpret_cast<LRESULT>(log_panel_brush_);
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lparam) == label_) {
        const auto dc = reinterpret_cast<HDC>(wparam);
        // The label is drawn on white to match the form's background.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        // Only a direct child of the main window is remembered.
        if (focus && GetParent(focus) == main_) focus_when_deactivated_ = focus;
      } else {
        const bool restore = focus_when_deactivated_ && IsWindowVisible(focus_when_deactivated_);
        // Falls back to the main window when nothing was remembered or the control has been
        // hidden.
        SetFocus(restore ? focus_when_deactivated_ : main_);
      }
      return 0;
    case WM_CLOSE:
      close_requested();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      // Cleared so close_requested, run_handler and owner_procedure no longer reach a window that
      // is gone.
      main_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void Win32BackEnd::show_message(std::u16string_view text) {
  // The box shows every buffered line before the modal message box blocks.
  if (log_panel_) log_panel_->flush();
  const std::u16string shown(text);
  // Owned by the main window, so activating the taskbar button brings the message box forward.
  MessageBoxW(main_, wide(shown), title_.c_str(), MB_OK);
}

void Win32BackEnd::show_error_report(std::u16string_view text) {
  if (log_panel_) log_panel_->flush();
  const std::u16string shown(text);
  MessageBoxW(main_, wide(shown), title_.c_str(), MB_OK | MB_ICONSTOP);
}

std::optional<std::string> Win32BackEnd::run_save_dialog(SaveDialog& dialog) {
  if (log_panel_) log_panel_->flush();
  namespace settings = save_dialog_settings;
  std::u16string filter = utf16_from_utf8(settings::filter);
  // The settings separate entries with '|', but GetSaveFileNameW wants them separated by NULs and
  // ended by two: "Text|*.txt" becomes "Text\0*.txt\0\0".
  std::replace(filter.begin(), filter.end(), u'|', u'\0');
  filter.push_back(u'\0');
  // The system wants the extension without its dot.
  std::u16string extension = utf16_from_utf8(settings::default_extension);
  if (extension.starts_with(u'.')) extension.erase(0, 1);

  std::u16string name(settings::name_buffer_length, u'\0');
  const std::u16string proposed = from_ansi(dialog.file_name);
  // The proposed name is copied only when it fits with a terminator left; otherwise the dialog
  // starts with an empty name.
  if (proposed.size() < name.size()) std::copy(proposed.begin(), proposed.end(), name.begin());

  OPENFILENAMEW request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = main_;
  request.lpstrFilter = wide(filter);
  request.nFilterIndex = settings::filter_index;
  request.lpstrFile = reinterpret_cast<wchar_t*>(name.data());
  request.nMaxFile = settings::name_buffer_length;
  request.lpstrDefExt = wide(extension);
  request.Flags = (settings::hide_read_only ? OFN_HIDEREADONLY : 0) | (settings::resizable ? OFN_ENABLESIZING : 0) |
                  (settings::explorer_style ? OFN_EXPLORER : 0) | (settings::overwrite_prompt ? OFN_OVERWRITEPROMPT : 0);
  // Cancel or failure returns nullopt and leaves dialog.file_name as it was.
  if (!GetSaveFileNameW(&request)) return std::nullopt;
  // The buffer is cut at the first NUL the dialog left after the chosen name.
  name.resize(name.find(u'\0'));
  // Stored back converted to the ANSI code page.
  dialog.file_name = to_ansi(name);
  return dialog.file_name;
}

}  // namespace quorix
