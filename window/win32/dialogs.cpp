// The two message forms and the save dialog, all modal over the main window.
#include <windows.h>

#include <commdlg.h>

#include <algorithm>

#include "text/utf16.h"
#include "window/win32/win32_back_end.h"
#include "window/win32/save_dialog_settings.h"
#include "window/win32/window_text.h"

namespace quorix {
namespace {

// Explorer style, resizable, without the read-only box, and without an
// overwrite prompt: choosing an existing file replaces it without a question.
constexpr DWORD save_dialog_options = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY;

}  // namespace

void Win32BackEnd::show_message(std::u16string_view text) {
  show_log_lines(LogLines::now);
  const std::u16string shown(text);
  MessageBoxW(main_, wide(shown), title_.c_str(), MB_OK);
}

void Win32BackEnd::show_error_report(std::u16string_view text) {
  show_log_lines(LogLines::now);
  const std::u16string shown(text);
  MessageBoxW(main_, wide(shown), title_.c_str(), MB_OK | MB_ICONSTOP);
}

std::optional<std::u16string> Win32BackEnd::run_save_dialog(SaveDialog& dialog) {
  show_log_lines(LogLines::now);
  namespace settings = save_dialog_settings;
  std::u16string filter = utf16_from_utf8(settings::filter);
  std::replace(filter.begin(), filter.end(), u'|', u'\0');
  filter.push_back(u'\0');
  // The system wants the extension without its dot.
  std::u16string extension = utf16_from_utf8(settings::default_extension);
  if (extension.starts_with(u'.')) extension.erase(0, 1);

  std::u16string name(settings::name_buffer_length, u'\0');
  const std::u16string& proposed = dialog.file_name;
  if (proposed.size() < name.size()) std::copy(proposed.begin(), proposed.end(), name.begin());

  OPENFILENAMEW request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = main_;
  request.lpstrFilter = wide(filter);
  request.nFilterIndex = settings::filter_index;
  request.lpstrFile = reinterpret_cast<wchar_t*>(name.data());
  request.nMaxFile = settings::name_buffer_length;
  request.lpstrDefExt = wide(extension);
  request.Flags = save_dialog_options;
  if (!GetSaveFileNameW(&request)) return std::nullopt;
  name.resize(name.find(u'\0'));
  dialog.file_name = name;
  return dialog.file_name;
}

}  // namespace quorix
