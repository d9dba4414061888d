/*
 * Makes the main window's native children for the form's label, input line and two text boxes, the
 * picture button's peer and, with hints, a tooltip, and links each form control to its peer. It
 * owns the shared font and the log panel's brush, rebuilds the font and places on a new scale, and
 * routes focus moves, edit notices and colour requests to the matching peer. Only the three text
 * boxes sit in children_, which fixes the tab order.
 */
#include "window/win32/native_controls.h"

#include <commctrl.h>

#include <utility>

#include "platform/wide_text_win32.h"
#include "window/form/form1.h"
#include "window/win32/picture_peer.h"
#include "window/win32/text_box_peers.h"

namespace quorix {
namespace {

// Multiline boxes that take Enter as a new line and scroll down as text grows.
constexpr DWORD text_box_style = WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
// Tahoma 8 pt at 96 dpi, for every control.
constexpr int font_height = 11;
// Hints appear after half a second and stay two and a half seconds.
constexpr int hint_initial_ms = 500;
constexpr int hint_shown_ms = 2500;
constexpr COLORREF log_panel_colour = RGB(128, 128, 128);
constexpr COLORREF log_panel_text_colour = RGB(255, 255, 255);

HFONT make_font(const Scale& scale) {
  // A negative height asks for the character height rather than the cell height.
  return CreateFontW(-scale(font_height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

}  // namespace

NativeControls::NativeControls(HINSTANCE instance, HWND main, ::TForm1& form, const Scale& scale, bool hints)
    : instance_(instance),
      main_(main),
      scale_(scale),
      font_(make_font(scale)),
      log_panel_brush_(CreateSolidBrush(log_panel_colour)) {
  // SS_NOPREFIX shows an ampersand in the caption as itself instead of marking an accelerator.
  label_ = create_child(L"STATIC", wide(form.Label1.caption()), SS_CENTER | SS_NOPREFIX, 0, form.Label1);
  label_peer_ = std::make_unique<ChildPeer>(main_, label_, form.Label1, scale_);
  form.Label1.set_peer(label_peer_.get());

  picture_button_ = std::make_unique<PicturePeer>(main_, form.Image1, scale_);
  form.Image1.set_peer(picture_button_.get());

  const HWND input = create_child(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, form.Edit1);
  const HWND response = create_child(L"EDIT", L"", text_box_style, WS_EX_CLIENTEDGE, form.Memo1);
  const HWND log = create_child(L"EDIT", L"", text_box_style, WS_EX_CLIENTEDGE, form.Memo3);
  // A limit of zero lifts the edit controls' default cap on text length.
  for (const HWND box : {input, response, log}) SendMessageW(box, EM_SETLIMITTEXT, 0, 0);

  auto input_peer = std::make_unique<EditPeer>(main_, input, form.Edit1, scale_);
  auto response_peer = std::make_unique<PageMemoPeer>(main_, response, form.Memo1, scale_);
  auto log_peer = std::make_unique<LogPanelPeer>(main_, log, form.Memo3, scale_);
  input_line_ = input_peer.get();
  log_panel_ = log_peer.get();
  form.Edit1.set_peer(input_peer.get());
  form.Memo1.set_peer(response_peer.get());
  form.Memo3.set_peer(log_peer.get());
  // Push order is the tab order: input line, response box, log panel.
  children_.push_back(std::move(input_peer));
  children_.push_back(std::move(response_peer));
  children_.push_back(std::move(log_peer));

  if (hints) {
    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, main_, nullptr, instance_, nullptr);
    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, hint_initial_ms);
    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, hint_shown_ms);
    picture_button_->attach_hint(tooltip_);
  }
}

NativeControls::~NativeControls() {
  DeleteObject(font_);
  DeleteObject(log_panel_brush_);
}

HWND NativeControls::create_child(const wchar_t* window_class, const wchar_t* text, DWORD style, DWORD extended_style,
                                  const Control& control) {
  // The form's bounds are scaled to pixels, and a hidden control is made without WS_VISIBLE.
  const RECT r = scale_(control.bounds());
  const DWORD visible = control.visible() ? WS_VISIBLE : 0;
  const HWND child =
      CreateWindowExW(extended_style, window_class, text, WS_CHILD | WS_CLIPSIBLINGS | visible | style, r.left, r.top,
                      r.right - r.left, r.bottom - r.top, main_, nullptr, instance_, nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // A later control lies above an earlier one.
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return child;
}

HWND NativeControls::input_line() const { return input_line_->window(); }

void NativeControls::rescaled() {
  // The old font is deleted only after every control has switched to the new one, since a control
  // keeps using the font it was given.
  const HFONT old_font = std::exchange(font_, make_font(scale_));
  // The label is rescaled with the text boxes but stays out of children_ and so out of the tab
  // order.
  std::vector<ChildPeer*> natives{label_peer_.get()};
  for (const auto& child : children_) natives.push_back(child.get());
  for (ChildPeer* native : natives) {
    // No redraw per control; the main window's lay-out redraws all children afterwards.
    SendMessageW(native->window(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    native->bounds_changed();
  }
  picture_button_->rescaled();
  DeleteObject(old_font);
}

// The event loop's side of bringing the log panel's held-back lines to its
// native box; the panel's peer also does so itself when a line comes due.
void NativeControls::show_log_lines() { log_panel_->flush(); }

void NativeControls::show_log_lines_when_due() { log_panel_->flush_if_due(); }

void NativeControls::show_whole_log() { log_panel_->handler_ended(); }

void NativeControls::move_focus(bool backwards) {
  // E.g. three boxes, focus on the response box (1): forward gives 2, backwards steps by 2 giving
  // (1+2)%3 = 0. Hidden boxes are passed over; with none visible the focus stays.
  const auto count = static_cast<int>(children_.size());
  const HWND focus = GetFocus();
  int current = -1;
  for (int i = 0; i < count; ++i)
    if (children_[static_cast<std::size_t>(i)]->window() == focus) current = i;
  const int step = backwards ? count - 1 : 1;
  // With the focus outside the boxes, starting at count-1 forward or 0 backwards makes the first
  // step land on the first box or the last.
  int next = current < 0 ? (step == 1 ? count - 1 : 0) : current;
  for (int tries = 0; tries < count; ++tries) {
    next = (next + step) % count;
    const auto& child = children_[static_cast<std::size_t>(next)];
    if (child->control().visible()) {
      SetFocus(child->window());
      return;
    }
  }
}

// The user's typing reaches the form's controls; a text box taking the
// focus may need to catch up with its text first.
void NativeControls::notified(HWND control, UINT notice) {
  for (const auto& child : children_) {
    if (control != child->window()) continue;
    // While the peer reports changing_natively, EN_CHANGE is ignored, so only other changes reach
    // native_text_changed.
    if (notice == EN_CHANGE && !child->changing_natively()) child->native_text_changed();
    if (notice == EN_SETFOCUS) child->focus_taken();
  }
}

// White text on grey for the log panel, the window's text on its white for
// the prompt; nothing (the system's colours) for the rest.
HBRUSH NativeControls::colours(HWND control, HDC dc) const {
  // The same brush is returned each time and kept until the destructor, since the system does not
  // delete a brush given back this way.
  if (control == log_panel_->window()) {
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

}  // namespace quorix
