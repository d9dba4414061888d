#include "window/win32/text_box_peers.h"
#include "window/win32/tick_count.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/ansi_code_page.h"
#include "window/win32/window_text.h"

namespace quorix {

void ChildPeer::visible_changed() {
  if (!control_.visible() && GetFocus() == window_) SetFocus(form_);
  ShowWindow(window_, control_.visible() ? SW_SHOWNA : SW_HIDE);
}

void ChildPeer::bounds_changed() {
  const RECT r = scale_(control_.bounds());
  SetWindowPos(window_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void EditPeer::native_text_changed() { edit_.take_user_text(window_text(window())); }

void LogPanelPeer::text_changed() {
  pending_.clear();
  pending_scrolls_ = 0;
  const OwnChange change(*this);
  SetWindowTextW(window(), wide(memo_.text()));
  // A line taken off the end leaves the end in view, as appending does.
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(window()));
  SendMessageW(window(), EM_SETSEL, end, static_cast<LPARAM>(end));
  SendMessageW(window(), EM_SCROLLCARET, 0, 0);
}

void LogPanelPeer::text_appended(std::u16string_view inserted) {
  pending_ += inserted;
  flush_if_due();
}

void LogPanelPeer::scroll_one_line() {
  if (pending_.empty()) {
    SendMessageW(window(), WM_VSCROLL, SB_LINEDOWN, 0);
  } else {
    ++pending_scrolls_;
  }
}

void LogPanelPeer::native_text_changed() { memo_.take_user_text(window_text(window())); }

void LogPanelPeer::flush_if_due() {
  if (refresh_.due(tick_count())) flush();
}

void LogPanelPeer::flush() {
  refresh_.happened(tick_count());
  if (pending_.empty()) return;
  {
    const OwnChange change(*this);
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(window()));
    SendMessageW(window(), EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(window(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide(pending_)));
    SendMessageW(window(), EM_SCROLLCARET, 0, 0);
  }
  pending_.clear();
  for (; pending_scrolls_ > 0; --pending_scrolls_) SendMessageW(window(), WM_VSCROLL, SB_LINEDOWN, 0);
}

PageMemoPeer::PageMemoPeer(HWND form, HWND window, PageMemo& memo, const Scale& scale)
    : ChildPeer(form, window, memo, scale), memo_(memo) {
  SetWindowSubclass(window, &PageMemoPeer::answer_from_memory, 0, reinterpret_cast<DWORD_PTR>(this));
}

PageMemoPeer::~PageMemoPeer() { RemoveWindowSubclass(window(), &PageMemoPeer::answer_from_memory, 0); }

void PageMemoPeer::focus_taken() {
  if (!stale_) return;
  const OwnChange change(*this);
  SetWindowTextW(window(), wide(from_ansi(memo_.text())));
  stale_ = false;
}

void PageMemoPeer::native_text_changed() { memo_.take_user_text(to_ansi(window_text(window()))); }

LRESULT CALLBACK PageMemoPeer::answer_from_memory(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                                  DWORD_PTR self) noexcept {
  auto& peer = *reinterpret_cast<PageMemoPeer*>(self);
  if (!peer.stale_ || (message != WM_GETTEXT && message != WM_GETTEXTLENGTH))
    return DefSubclassProc(window, message, wparam, lparam);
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
