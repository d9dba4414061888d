// The main window and its native controls, made once the form's controls
// exist; each native control gets the form control's place and visibility.
#include <windows.h>

#include <commctrl.h>

#include "window/form1.h"
#include "window/win32/back_end.h"
#include "window/win32/picture_peer.h"
#include "window/win32/text_box_peers.h"
#include "window/win32/wide_text.h"

namespace quorix {
namespace {

constexpr wchar_t form_class[] = L"TForm1";
constexpr wchar_t form_caption[] = L"Quorix";
constexpr DWORD form_style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD form_extended_style = WS_EX_DLGMODALFRAME;
constexpr DWORD text_box_style = WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
constexpr int hint_initial_ms = 500;
constexpr int hint_shown_ms = 2500;

}  // namespace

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

  RECT frame{0, 0, TForm1::ClientWidth, TForm1::ClientHeight};
  AdjustWindowRectEx(&frame, form_style, FALSE, form_extended_style);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  CreateWindowExW(form_extended_style, form_class, form_caption, form_style, left, top, width, height, owner_, nullptr,
                  instance_, this);

  font_ = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  log_panel_brush_ = CreateSolidBrush(log_panel_colour);

  label_ = create_child(L"STATIC", wide(form.Label1.caption()), SS_CENTER | SS_NOPREFIX, 0, form.Label1);
  label_peer_ = std::make_unique<ChildPeer>(main_, label_, form.Label1);
  form.Label1.set_peer(label_peer_.get());

  picture_button_ = std::make_unique<PicturePeer>(main_, form.Image1);
  form.Image1.set_peer(picture_button_.get());

  const HWND input = create_child(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, form.Edit1);
  const HWND response = create_child(L"EDIT", L"", text_box_style, WS_EX_CLIENTEDGE, form.Memo1);
  const HWND log = create_child(L"EDIT", L"", text_box_style, WS_EX_CLIENTEDGE, form.Memo3);
  for (const HWND box : {input, response, log}) SendMessageW(box, EM_SETLIMITTEXT, 0, 0);

  auto input_peer = std::make_unique<EditPeer>(main_, input, form.Edit1);
  auto response_peer = std::make_unique<PageMemoPeer>(main_, response, form.Memo1);
  auto log_peer = std::make_unique<LogPanelPeer>(main_, log, form.Memo3);
  input_line_ = input_peer.get();
  log_panel_ = log_peer.get();
  form.Edit1.set_peer(input_peer.get());
  form.Memo1.set_peer(response_peer.get());
  form.Memo3.set_peer(log_peer.get());
  children_.push_back(std::move(input_peer));
  children_.push_back(std::move(response_peer));
  children_.push_back(std::move(log_peer));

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

}  // namespace quorix
