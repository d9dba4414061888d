/*
 * Starts the program under test in the work folder, finds its main window among its process's
 * top-level windows, and waits for the input line before a scenario may use the window. The
 * Program object owns the process handle and a DPI value that every scaled helper uses, so layout
 * positions map to the window's current scale. On destruction it asks a program that is still
 * running to close and ends it by force if it does not.
 */
#include "program.h"

#include "layout.h"
#include "text.h"
#include "wait.h"
#include "windows_probe.h"

namespace {

// The visible top-level window captioned "Quorix" that is not a dialog.
std::optional<HWND> main_window_of(DWORD process_id) {
  // Dialogs and tooltips are also top-level windows of the process, so those classes are skipped
  // and only an exact caption matches.
  for (HWND window : top_level_windows(process_id))
    if (class_name_of(window) != L"#32770" && class_name_of(window) != L"tooltips_class32" &&
        text_of(window) == L"Quorix")
      return window;
  return std::nullopt;
}

}  // namespace

Program::Program(Session& session) : dpi_(layout::system_dpi()) {
  // The path is quoted so that a folder name with spaces stays one argument. CreateProcessW may
  // write into this buffer, hence a mutable string.
  std::wstring command_line = L"\"" + session.options().program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(session.options().program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      session.options().work_dir.c_str(), &startup, &info))
    session.stop("cannot start " + utf8(session.options().program) + ", error " + std::to_string(GetLastError()));
  // The thread handle is not needed, so only the process handle is kept.
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  process_id_ = info.dwProcessId;

  const auto found = wait_for([&] { return main_window_of(process_id_); }, 20000);
  if (!found) session.stop("no visible window captioned \"Quorix\" appeared");
  window_ = *found;
  // The window can appear before its controls exist, so the constructor also waits for the input
  // line at its scaled place.
  const RECT input_line = scaled(layout::edit1);
  if (!wait_until([&] { return child_at(window_, L"Edit", input_line).has_value(); }))
    session.stop("the input line never appeared at " + describe(input_line));
}

Program::~Program() {
  if (running()) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    // Exit code 1 marks a forced end.
    if (!wait_exit(5000)) TerminateProcess(process_, 1);
  }
  CloseHandle(process_);
}

POINT Program::screen_point(POINT client_point) const { return client_to_screen(window_, client_point); }

int Program::scaled(int length) const { return layout::scaled(length, dpi_); }

POINT Program::scaled(POINT point) const { return {scaled(point.x), scaled(point.y)}; }

RECT Program::scaled(const RECT& rect) const { return layout::scaled(rect, dpi_); }

std::optional<DWORD> Program::wait_exit(DWORD timeout_ms) {
  // Returns nothing if the wait times out or fails, and otherwise returns the exit code.
  if (WaitForSingleObject(process_, timeout_ms) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

// A wait of zero times out only while the process is still alive.
bool Program::running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
