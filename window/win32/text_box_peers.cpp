/*
 * Puts the form's text controls into their native child windows and takes the user's edits back
 * into the form. ChildPeer shows, hides and places a window at the display scale, and OwnChange
 * marks the peer's own writes so the change notices they cause are not taken for typing.
 * LogPanelPeer gathers appended text in pending_ and writes it out at most once per refresh
 * interval, switching a long log to its last lines and back. PageMemoPeer puts off writing until
 * the focus arrives. Both subclass their edit window, so text requests are answered from the model
 * while the native box lags behind.
 */
#include "window/win32/text_box_peers.h"
#include "window/win32/tick_count.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/ansi_code_page.h"
#include "window/win32/window_text.h"

namespace quorix {

void ChildPeer::visible_changed() {
  // Focus moves to the form before the box is hidden, so keys do not go to a hidden box.
  if (!control_.visible() && GetFocus() == window_) SetFocus(form_);
  // The box is shown without being activated.
  ShowWindow(window_, control_.visible() ? SW_SHOWNA : SW_HIDE);
}

void ChildPeer::bounds_changed() {
  const RECT r = scale_(control_.bounds());
  SetWindowPos(window_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void EditPeer::native_text_changed() { edit_.take_user_text(window_text(window())); }

namespace {

// A log longer than this, in UTF-16 units (some 100 lines), is held back
// from the native box; the box then holds the lines in the last stretch of
// this many, far more than it shows.
constexpr std::size_t long_log = 4096;
constexpr std::size_t last_lines_stretch = 1024;

// Messages by which a person or a program reaches the box beyond its text:
// the mouse on it, keys, a copy, a context menu, the edit control's own
// questions, assistive technology.
bool reaches_the_box(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_COPY:
    case WM_CONTEXTMENU:
    case WM_GETOBJECT:
      return true;
    default:
      // The edit control's own messages form one contiguous range, from EM_GETSEL to
      // EM_GETIMESTATUS.
      return message >= EM_GETSEL && message <= EM_GETIMESTATUS;
  }
}

}  // namespace

LogPanelPeer::LogPanelPeer(HWND form, HWND window, Memo& memo, const Scale& scale)
    : ChildPeer(form, window, memo, scale), memo_(memo) {
  // The peer is passed as reference data. The destructor removes the subclass, so the procedure is
  // not called for a peer that is gone.
  SetWindowSubclass(window, &LogPanelPeer::keep_whole_for_people, 0, reinterpret_cast<DWORD_PTR>(this));
}

LogPanelPeer::~LogPanelPeer() { RemoveWindowSubclass(window(), &LogPanelPeer::keep_whole_for_people, 0); }

void LogPanelPeer::text_changed() {
  // The new text already contains anything that was pending, and the caret is moved to the end, so
  // the waiting text and the held-back scrolls are dropped.
  pending_.clear();
  pending_scrolls_ = 0;
  holds_last_lines_ = false;
  const OwnChange change(*this);
  SetWindowTextW(window(), wide(memo_.text()));
  // A line taken off the end leaves the end in view, as appending does.
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(window()));
  SendMessageW(window(), EM_SETSEL, end, static_cast<LPARAM>(end));
  SendMessageW(window(), EM_SCROLLCARET, 0, 0);
}

void LogPanelPeer::text_appended(std::u16string_view inserted) {
  // Appended text only waits here. It reaches the box when flush runs, now if the throttle is due,
  // otherwise later.
  pending_ += inserted;
  flush_if_due();
}

void LogPanelPeer::scroll_one_line() {
  if (pending_.empty()) {
    SendMessageW(window(), WM_VSCROLL, SB_LINEDOWN, 0);
  } else {
    // While text waits, a scroll would move the box before its lines arrive, so the scroll is
    // counted and sent after the next flush.
    ++pending_scrolls_;
  }
}

void LogPanelPeer::native_text_changed() { memo_.take_user_text(window_text(window())); }

void LogPanelPeer::flush_if_due() {
  if (refresh_.due(tick_count())) flush();
}

void LogPanelPeer::flush() {
  // The throttle restarts even when nothing waits, so the next due time counts from this call.
  refresh_.happened(tick_count());
  if (pending_.empty()) return;
  // For example, a 5000-unit log not reached during this handler switches to its last lines. Once
  // switched, every later flush rewrites the last lines until show_whole_log runs.
  if (holds_last_lines_ || (!reached_ && memo_.text().size() > long_log)) {
    show_last_lines();
  } else {
    append_pending();
  }
  send_pending_scrolls();
}

void LogPanelPeer::handler_ended() {
  show_whole_log();
  // reached_ is cleared after the whole log is back, so a long log during the next handler may be
  // cut again.
  reached_ = false;
}

void LogPanelPeer::append_pending() {
  const OwnChange change(*this);
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(window()));
  SendMessageW(window(), EM_SETSEL, end, static_cast<LPARAM>(end));
  // FALSE makes the inserted text one that cannot be undone.
  SendMessageW(window(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide(pending_)));
  SendMessageW(window(), EM_SCROLLCARET, 0, 0);
  pending_.clear();
}

// From the first line that begins in the last stretch; the end in view, as
// appending leaves it.
void LogPanelPeer::show_last_lines() {
  const std::u16string& log = memo_.text();
  // Worked example: a 5000-unit log gives a stretch start of 3976. With the next newline at 4000,
  // the box gets the text from 4001 on. With no newline after 3976, it gets the text from 3976,
  // mid-line. An 800-unit log gives 0, so the whole log.
  const std::size_t stretch = log.size() - std::min(log.size(), last_lines_stretch);
  const std::size_t line_start = log.find(u'\n', stretch);
  const std::u16string last_lines =
      log.substr(line_start == std::u16string::npos || stretch == 0 ? stretch : line_start + 1);
  const OwnChange change(*this);
  SetWindowTextW(window(), wide(last_lines));
  // The end is the length of the text just set, so the caret lands after its last character.
  const auto end = static_cast<LPARAM>(last_lines.size());
  SendMessageW(window(), EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(window(), EM_SCROLLCARET, 0, 0);
  pending_.clear();
  holds_last_lines_ = true;
}

void LogPanelPeer::show_whole_log() {
  // A box that already holds the whole log is left as it is.
  if (!holds_last_lines_) return;
  {
    const OwnChange change(*this);
    SetWindowTextW(window(), wide(memo_.text()));
    const auto end = static_cast<LPARAM>(memo_.text().size());
    SendMessageW(window(), EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(window(), EM_SCROLLCARET, 0, 0);
  }
  pending_.clear();
  holds_last_lines_ = false;
  // Scrolls counted while lines were pending are sent now that the lines are in the box.
  send_pending_scrolls();
}

// Once reached, the box keeps the whole log until the handler ends: the
// person may be reading in it.
void LogPanelPeer::reached() {
  reached_ = true;
  show_whole_log();
}

void LogPanelPeer::send_pending_scrolls() {
  for (; pending_scrolls_ > 0; --pending_scrolls_) SendMessageW(window(), WM_VSCROLL, SB_LINEDOWN, 0);
}

LRESULT CALLBACK LogPanelPeer::keep_whole_for_people(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                                     DWORD_PTR self) noexcept {
  auto& peer = *reinterpret_cast<LogPanelPeer*>(self);
  // The peer's own writes, and a box that holds the whole log, pass straight through. Only while
  // the box holds the last lines are text questions answered from the log.
  if (!peer.holds_last_lines_ || peer.changing_natively()) return DefSubclassProc(window, message, wparam, lparam);
  if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(peer.memo_.text().size());
  if (message == WM_GETTEXT) {
    // A zero-sized buffer has no room even for the terminator.
    if (wparam == 0) return 0;
    const std::u16string& log = peer.memo_.text();
    // For example, a 10-unit buffer and a 20-unit log copy 9 units plus the terminator, and 9 is
    // returned.
    const std::size_t count = std::min<std::size_t>(log.size(), wparam - 1);
    char16_t* out = utf16(reinterpret_cast<wchar_t*>(lparam));
    std::copy_n(log.data(), count, out);
    out[count] = u'\0';
    return static_cast<LRESULT>(count);
  }
  // The whole log is restored before the box handles the message, so a click or a key acts on the
  // full text.
  if (reaches_the_box(message)) peer.reached();
  return DefSubclassProc(window, message, wparam, lparam);
}

PageMemoPeer::PageMemoPeer(HWND form, HWND window, PageMemo& memo, const Scale& scale)
    : ChildPeer(form, window, memo, scale), memo_(memo) {
  SetWindowSubclass(window, &PageMemoPeer::answer_from_memory, 0, reinterpret_cast<DWORD_PTR>(this));
}

PageMemoPeer::~PageMemoPeer() { RemoveWindowSubclass(window(), &PageMemoPeer::answer_from_memory, 0); }

void PageMemoPeer::focus_taken() {
  if (!stale_) return;
  const OwnChange change(*this);
  // The page memo holds text in the ANSI code page, so it is converted to UTF-16 for the box.
  SetWindowTextW(window(), wide(from_ansi(memo_.text())));
  stale_ = false;
}

// The user's edit is converted back to the ANSI code page before it reaches the memo.
void PageMemoPeer::native_text_changed() { memo_.take_user_text(to_ansi(window_text(window()))); }

LRESULT CALLBACK PageMemoPeer::answer_from_memory(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                                  DWORD_PTR self) noexcept {
  auto& peer = *reinterpret_cast<PageMemoPeer*>(self);
  if (!peer.stale_ || (message != WM_GETTEXT && message != WM_GETTEXTLENGTH))
    return DefSubclassProc(window, message, wparam, lparam);
  // The callback is noexcept, so a throw would end the program. A failed conversion or allocation
  // answers as an empty text instead.
  try {
    const std::u16string text = from_ansi(peer.memo_.text());
    if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
    if (wparam == 0) return 0;
    const std::size_t count = std::min<std::size_t>(text.size(), wparam - 1);
    char16_t* out = utf16(reinterpret_cast<wchar_t*>(lparam));
    std::copy_n(text.data(), count, out);
    out[count] = u'\0';
    return static_cast<LRESULT>(count);
  } catch (...) {
    return 0;
  }
}

}  // namespace quorix
