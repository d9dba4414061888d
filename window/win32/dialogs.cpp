/*
 * Shows message boxes under the stored title and runs the system's save dialog. The settings'
 * filter and extension are turned into the forms GetSaveFileNameW takes, and the chosen name is
 * written back into the SaveDialog.
 */
#include "window/win32/dialogs.h"

#include <commdlg.h>

#include <algorithm>

#include "platform/wide_text_win32.h"
#include "text/utf16.h"
#include "window/win32/save_dialog_settings.h"

namespace quorix {
namespace {

// Explorer style, resizable, without the read-only box, and without an
// overwrite prompt: choosing an existing file replaces it without a question.
constexpr DWORD save_dialog_options = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY;

}  // namespace

void Dialogs::show_message(HWND owner, std::u16string_view text) const {
  MessageBoxW(owner, wide(std::u16string(text)), wide(title_), MB_OK);
}

void Dialogs::show_error_report(HWND owner, std::u16string_view text) const {
  MessageBoxW(owner, wide(std::u16string(text)), wide(title_), MB_OK | MB_ICONSTOP);
}

bool Dialogs::ask_yes_no(HWND owner, std::u16string_view text) const {
  return MessageBoxW(owner, wide(std::u16string(text)), wide(title_), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
         IDYES;
}

std::optional<std::u16string> Dialogs::run_save_dialog(HWND owner, SaveDialog& dialog) const {
  namespace settings = save_dialog_settings;
  std::u16string filter = utf16_from_utf8(settings::filter);
  // The '|' separators become NULs, and the pushed NUL plus the string's own terminator end the
  // list, e.g. "Text|*.txt" becomes "Text\0*.txt\0\0".
  std::replace(filter.begin(), filter.end(), u'|', u'\0');
  filter.push_back(u'\0');
  // The system wants the extension without its dot.
  std::u16string extension = utf16_from_utf8(settings::default_extension);
  if (extension.starts_with(u'.')) extension.erase(0, 1);

  std::u16string name(settings::name_buffer_length, u'\0');
  const std::u16string& proposed = dialog.file_name;
  // A proposed name is copied only when it leaves room for a terminating NUL; a longer one opens
  // the dialog with an empty name.
  if (proposed.size() < name.size()) std::copy(proposed.begin(), proposed.end(), name.begin());

  OPENFILENAMEW request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = owner;
  request.lpstrFilter = wide(filter);
  request.nFilterIndex = settings::filter_index;
  request.lpstrFile = wide(name);
  request.nMaxFile = settings::name_buffer_length;
  request.lpstrDefExt = wide(extension);
  request.Flags = save_dialog_options;
  // On cancel or failure dialog.file_name keeps its old value.
  if (!GetSaveFileNameW(&request)) return std::nullopt;
  // The buffer keeps its full length, so the chosen name is cut at its first NUL.
  name.resize(name.find(u'\0'));
  dialog.file_name = name;
  return dialog.file_name;
}

}  // namespace quorix
