// A result file saved under a name the ANSI code page cannot spell: first
// into a folder that does not exist yet, then, once it does, exactly there.
#include "main_window.h"
#include "scenarios.h"
#include "text.h"
#include "user_actions.h"
#include "windows_probe.h"

#include <windows.h>

#include <vector>

namespace {

// The names in a folder, as the system lists them.
std::vector<std::wstring> names_in(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace

void save_under_any_name(Session& session) {
  // Cyrillic, Greek, Chinese and an emoji: no ANSI code page holds them all.
  const std::wstring folder = session.work_path("Папка Ελληνικά 中文 😀");
  const std::wstring subfolder = folder + L"\\новая νέα 新";
  const std::wstring path = subfolder + L"\\участники μέλη 成员.csv";
  if (!CreateDirectoryW(folder.c_str(), nullptr))
    session.stop("cannot make the folder " + utf8(folder) + ", error " + std::to_string(GetLastError()));

  Program program(session);
  run_to_result_ready(session, program, "https://vk.com/club2500");
  SaveDialogView dialog = open_save_dialog(session, program);
  if (!save_as(dialog, path)) session.stop("the save dialog did not close for " + utf8(path));
  const MessageBoxView box = expect_message_box(session, program);
  const std::wstring start = L"Cannot create file \"" + path + L"\". ";
  session.check(box.text.starts_with(start) && box.text.size() > start.size() + 1 && box.text.back() == L'.',
                "create error " + quoted(box.text) + " does not begin " + quoted(start) + " and end in a system text");
  session.check(answer_ok(box.window), "the error report did not close on OK");
  session.check(names_in(folder).empty(), "the failed save left something in " + utf8(folder));
  check_arrangement(session, program, Arrangement::result_ready);

  if (!CreateDirectoryW(subfolder.c_str(), nullptr)) session.stop("cannot make the folder " + utf8(subfolder));
  dialog = open_save_dialog(session, program);
  const std::wstring proposed = proposed_file_name(dialog);
  const std::wstring file_name = path.substr(path.rfind(L'\\') + 1);
  session.check(proposed == path || proposed == file_name,
                "the retry proposes " + quoted(proposed) + ", expected " + quoted(path));
  if (!confirm(dialog)) session.stop("the retried save dialog did not close");
  if (!wait_log_line(program, texts::work_over)) session.stop("the retried save did not finish");
  check_file(session, path, "2500");
  const auto saved = names_in(subfolder);
  session.check(saved.size() == 1 && saved.front() == file_name,
                "the folder holds " + std::to_string(saved.size()) + " names, expected only " + quoted(file_name));
  check_arrangement(session, program, Arrangement::finished);
}
