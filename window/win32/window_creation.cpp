// The main window and its native controls, made once the form's controls
// exist: each native control gets the form control's place, scaled to the
// display, and its visibility; and the layout again when the scale changes.
#include <windows.h>

#include <commctrl.h>

#include <utility>
#include <vector>

#include "window/form/form1.h"
#include "window/win32/win32_back_end.h"
#include "window/win32/picture_peer.h"
#include "window/win32/text_box_peers.h"
#include "window/win32/window_text.h"

namespace quorix {
namespace {

// Class name for the main window, used both to register the class and to create the window, so the
// two must stay the same.
constexpr wchar_t form_class[] = L"TForm1";
constexpr wchar_t form_caption[] = L"Quorix";
// Used both to create the window and, through frame_at, to reckon the frame around the client
// area; the two must agree, or keep_client_size has to correct the difference.
constexpr DWORD form_style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD form_extended_style = WS_EX_DLGMODALFRAME;
// Shared by the response and log boxes: multi-line edits that keep Enter as a line break and
// scroll down as text grows.
constexpr DWORD text_box_style = WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
// Tahoma 8 pt at 96 dpi, for every control.
constexpr int font_height = 11;
// Delays for TTM_SETDELAYTIME: the hint appears after half a second of hovering and goes after two
// and a half seconds.
constexpr int hint_initial_ms = 500;
constexpr int hint_shown_ms = 2500;

// The caller owns the returned font; the height is negated so CreateFontW takes it as a character
// height rather than a cell height.
HFONT make_font(const Scale& scale) {
  return CreateFontW(-scale(font_height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

// Frame size around the scaled client area, reckoned with the main window's own styles at the
// scale's dpi.
SIZE frame_at(const Scale& scale) {
  const SIZE client{scale(TForm1::ClientWidth), scale(TForm1::ClientHeight)};
  return frame_size(client, form_style, form_extended_style, scale.dpi());
}

// Top-left that centres the frame on the primary screen: a 1920-pixel-wide screen and a 300-pixel
// frame give x = 810; a frame larger than the screen gives a negative coordinate.
POINT centred(SIZE frame) {
  return POINT{(GetSystemMetrics(SM_CXSCREEN) - frame.cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - frame.cy) / 2};
}

}  // namespace

void Win32BackEnd::create_window(::TForm1& form) {
  // Set before the window exists: the window procedure passes messages on only once form_ is set.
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

  // At the system's scale until the window knows the scale of its display.
  scale_ = Scale(system_dpi());
  const SIZE frame = frame_at(scale_);
  const POINT at = centred(frame);
  // Passing this as the creation parameter lets the window procedure store the back end on
  // WM_NCCREATE and set main_, which every create_child call below uses as the parent.
  CreateWindowExW(form_extended_style, form_class, form_caption, form_style, at.x, at.y, frame.cx, frame.cy, owner_,
                  nullptr, instance_, this);

  // The font must exist before create_child, which hands it to each control.
  font_ = make_font(scale_);
  log_panel_brush_ = CreateSolidBrush(log_panel_colour);

  // Made first, so the controls created after it lie above it.
  label_ = create_child(L"STATIC", wide(form.Label1.caption()), SS_CENTER | SS_NOPREFIX, 0, form.Label1);
  label_peer_ = std::make_unique<ChildPeer>(main_, label_, form.Label1, scale_);
  form.Label1.set_peer(label_peer_.get());

  picture_button_ = std::make_unique<PicturePeer>(main_, form.Image1, scale_);
  form.Image1.set_peer(picture_button_.get());
  // Lets the picture peer report its own changes back to the back end.
  picture_button_->tell_changes_to([this] { picture_button_changed(); });

  const HWND input = create_child(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, form.Edit1);
  const HWND response = create_child(L"EDIT", L"", text_box_style, WS_EX_CLIENTEDGE, form.Memo1);
  const HWND log = create_child(L"EDIT", L"", text_box_style, WS_EX_CLIENTEDGE, form.Memo3);
  // A limit of 0 makes EM_SETLIMITTEXT raise the edit controls' text limit to its maximum.
  for (const HWND box : {input, response, log}) SendMessageW(box, EM_SETLIMITTEXT, 0, 0);

  auto input_peer = std::make_unique<EditPeer>(main_, input, form.Edit1, scale_);
  auto response_peer = std::make_unique<PageMemoPeer>(main_, response, form.Memo1, scale_);
  auto log_peer = std::make_unique<LogPanelPeer>(main_, log, form.Memo3, scale_);
  // Plain pointers for quick access; children_ owns these peers.
  input_line_ = input_peer.get();
  log_panel_ = log_peer.get();
  form.Edit1.set_peer(input_peer.get());
  form.Memo1.set_peer(response_peer.get());
  form.Memo3.set_peer(log_peer.get());
  // The order of children_ is the order move_focus_on_tab walks: input, response, log.
  children_.push_back(std::move(input_peer));
  children_.push_back(std::move(response_peer));
  children_.push_back(std::move(log_peer));

  // Only when enable_hints ran first, since that registers the tooltip class.
  if (hints_enabled_) {
    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, main_, nullptr, instance_, nullptr);
    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, hint_initial_ms);
    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, hint_shown_ms);
    picture_button_->attach_hint(tooltip_);
  }

  // A display scaled otherwise than the system (another monitor).
  if (const int dpi = dpi_of(main_); dpi != scale_.dpi()) {
    // A null top-left makes lay_out centre the window again at the display's scale.
    lay_out(dpi, nullptr);
  } else {
    // Even at the same scale, the system may draw the frame otherwise than frame_size reckoned.
    keep_client_size();
  }
}

HWND Win32BackEnd::create_child(const wchar_t* window_class, const wchar_t* text, DWORD style, DWORD extended_style,
                                const Control& control) {
  // The form control's bounds are converted to pixels at the current scale.
  const RECT r = scale_(control.bounds());
  const DWORD visible = control.visible() ? WS_VISIBLE : 0;
  const HWND child =
      CreateWindowExW(extended_style, window_class, text, WS_CHILD | WS_CLIPSIBLINGS | visible | style, r.left, r.top,
                      r.right - r.left, r.bottom - r.top, main_, nullptr, instance_, nullptr);
  // FALSE: the font is set without an immediate redraw.
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // A later control lies above an earlier one.
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return child;
}

// Rescales everything in order: the new scale and font, the frame at top_left (the WM_DPICHANGED
// suggestion, or centred when null), the client size, each native control's font and bounds, the
// picture, and finally one full redraw.
void Win32BackEnd::lay_out(int dpi, const POINT* top_left) {
  scale_ = Scale(dpi);
  const HFONT old_font = std::exchange(font_, make_font(scale_));
  const SIZE frame = frame_at(scale_);
  const POINT at = top_left ? *top_left : centred(frame);
  SetWindowPos(main_, nullptr, at.x, at.y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  keep_client_size();
  // label_peer_ is kept apart from children_, which holds only the text boxes that Tab walks, so
  // it is added here.
  std::vector<ChildPeer*> natives{label_peer_.get()};
  for (const auto& child : children_) natives.push_back(child.get());
  for (ChildPeer* native : natives) {
    SendMessageW(native->window(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    native->bounds_changed();
  }
  picture_button_->rescaled();
  // Deleted only after every control has been given the new font.
  DeleteObject(old_font);
  RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The frame is reckoned for the display's scale; where the system draws it
// otherwise, the client area still gets its size.
void Win32BackEnd::keep_client_size() {
  RECT client{};
  GetClientRect(main_, &client);
  // For example, a scaled width of 564 with a 560-pixel client area leaves 4 pixels missing, and
  // the frame grows by 4.
  const int missing_width = scale_(TForm1::ClientWidth) - client.right;
  const int missing_height = scale_(TForm1::ClientHeight) - client.bottom;
  // Nothing to correct; this also avoids a needless SetWindowPos.
  if (missing_width == 0 && missing_height == 0) return;
  RECT frame{};
  GetWindowRect(main_, &frame);
  SetWindowPos(main_, nullptr, 0, 0, frame.right - frame.left + missing_width,
               frame.bottom - frame.top + missing_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace quorix
