/*
 * Finds and answers the program's standard dialogs from the driver. Every top-level #32770 window
 * of the process is a candidate. One with a file-name box counts as the save dialog, and any other
 * with a message-text control counts as a message box. Each answer posts a command or types a key,
 * then waits until the dialog is gone or hidden.
 */
#include "dialogs.h"

#include "input.h"
#include "wait.h"
#include "windows_probe.h"

namespace {

constexpr int message_text_id = 0xFFFF;
constexpr int file_name_id = 0x47C;
constexpr int file_type_id = 0x470;

// True only for a visible Static child styled as an icon that actually has an icon set.
bool shows_icon(HWND dialog) {
  for (const ChildWindow& child : children_of(dialog))
    if (child.class_name == L"Static" && IsWindowVisible(child.handle) &&
        (GetWindowLongW(child.handle, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        SendMessageW(child.handle, STM_GETICON, 0, 0) != 0)
      return true;
  return false;
}

bool closes(HWND dialog, WPARAM command) {
  // Posted, so the driver never blocks on the program's thread.
  PostMessageW(dialog, WM_COMMAND, command, 0);
  return wait_until([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

}  // namespace

std::optional<MessageBoxView> find_message_box(DWORD process_id) {
  for (HWND dialog : top_level_windows(process_id, L"#32770")) {
    // The file-name check comes first, so a dialog that has both controls counts only as a save
    // dialog.
    if (descendant_with_id(dialog, file_name_id)) continue;
    if (const auto text = descendant_with_id(dialog, message_text_id))
      return MessageBoxView{dialog, text_of(dialog), text_of(*text), shows_icon(dialog)};
  }
  return std::nullopt;
}

std::optional<MessageBoxView> wait_message_box(DWORD process_id, DWORD timeout_ms) {
  return wait_for([&] { return find_message_box(process_id); }, timeout_ms);
}

bool answer_ok(HWND dialog) { return closes(dialog, IDOK); }

bool answer_with(HWND dialog, int button_id) { return closes(dialog, static_cast<WPARAM>(button_id)); }

bool answer_with_key(HWND dialog, WORD virtual_key) {
  SetForegroundWindow(dialog);
  // The wait's result is ignored: the key goes out even if focus never moved within 2 s.
  wait_until([&] { return GetForegroundWindow() == dialog; }, 2000);
  key_press(virtual_key);
  return wait_until([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

std::optional<SaveDialogView> find_save_dialog(DWORD process_id) {
  for (HWND dialog : top_level_windows(process_id, L"#32770"))
    if (const auto name = descendant_with_id(dialog, file_name_id)) return SaveDialogView{dialog, *name};
  return std::nullopt;
}

std::optional<SaveDialogView> wait_save_dialog(DWORD process_id, DWORD timeout_ms) {
  return wait_for([&] { return find_save_dialog(process_id); }, timeout_ms);
}

std::wstring proposed_file_name(const SaveDialogView& dialog) { return text_of(dialog.file_name); }

std::wstring chosen_file_type(const SaveDialogView& dialog) {
  const auto box = descendant_with_id(dialog.window, file_type_id);
  return box ? text_of(*box) : std::wstring();
}

bool save_as(const SaveDialogView& dialog, const std::wstring& path) {
  // Bounded to 5 s and abandoned if the program hangs, so a stuck program cannot stall the driver
  // at this point.
  SendMessageTimeoutW(dialog.file_name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_ABORTIFHUNG, 5000,
                      nullptr);
  return closes(dialog.window, IDOK);
}

bool confirm(const SaveDialogView& dialog) { return closes(dialog.window, IDOK); }

bool cancel(const SaveDialogView& dialog) { return closes(dialog.window, IDCANCEL); }
