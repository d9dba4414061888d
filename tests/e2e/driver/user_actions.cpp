/*
 * Carries out a user's steps against the running program and turns each unmet expectation into a
 * stopped scenario or a recorded failure. The steps chain in order: run_to_result_ready types a
 * reference, presses the single button, then waits for the finished-run log line and for the
 * button's released look, and open_save_dialog relies on that state to get the save dialog. Result
 * files are compared byte for byte against an expected file chosen by group and by the ANSI code
 * page that is active.
 */
#include "user_actions.h"

#include "input.h"
#include "layout.h"
#include "main_window.h"
#include "text.h"
#include "wait.h"
#include "windows_probe.h"

#include <fstream>
#include <sstream>

void bring_to_front(const Program& program) {
  SetForegroundWindow(program.window());
  // The outcome of this wait is ignored; type_reference checks the focus itself afterwards.
  wait_until([&] { return GetForegroundWindow() == program.window(); }, 2000);
}

void type_reference(Session& session, const Program& program, std::string_view reference_utf8) {
  const auto input = edit1(program);
  if (!input) session.stop("no input line to type into");
  bring_to_front(program);
  // Keystrokes go wherever the keyboard focus is, so the focus must be on the input line first or
  // the text lands in another control.
  if (!wait_until([&] { return focus_of(program.window()) == input; }, 3000))
    session.stop("the input line does not have the focus");
  type_text(wide(reference_utf8));
  const std::wstring expected = wide(reference_utf8);
  // Compares the whole line with the typed text, so text left in the line from before also fails
  // this check.
  if (!wait_until([&] { return text_of(*input) == expected; }, 3000))
    session.stop("typing gave " + quoted(text_of(*input)) + " in the input line, expected " + quoted(expected));
}

void click_button(const Program& program) {
  // A press soon after the last one on the same spot is the second half of
  // a double click, which starts nothing: wait as a user's pause would.
  static ULONGLONG last_click = 0;
  // Example: with a 500 ms double-click time and the last click at tick 1000, the next press waits
  // until tick 1550. The static value keeps this spacing across every call in the process.
  const ULONGLONG due = last_click + GetDoubleClickTime() + 50;
  if (GetTickCount64() < due) Sleep(static_cast<DWORD>(due - GetTickCount64()));
  mouse_click(MouseButton::left, program.screen_point(program.scaled(layout::button_centre)));
  last_click = GetTickCount64();
}

void announce_taskbar_button(Session& session, const Program& program) {
  // Stops unless exactly one visible top-level window of that class belongs to the process,
  // because the message is posted to that single window.
  const auto owners = top_level_windows(program.process_id(), L"QuorixApplication");
  if (owners.size() != 1) session.stop("the taskbar button's window was not found");
  PostMessageW(owners.front(), RegisterWindowMessageW(L"TaskbarButtonCreated"), 0, 0);
}

void run_to_result_ready(Session& session, const Program& program, std::string_view reference_utf8) {
  type_reference(session, program, reference_utf8);
  click_button(program);
  if (!wait_log_line(program, texts::run_done))
    session.stop("the run did not finish; the log holds " + std::to_string(log_lines(program).size()) + " lines");
  if (!wait_button(program, shows_released))
    session.stop("the save-mode button did not appear: " + describe(button_look(program)));
}

SaveDialogView open_save_dialog(Session& session, const Program& program) {
  click_button(program);
  const auto dialog = wait_save_dialog(program.process_id());
  if (!dialog) session.stop("no save dialog after a click in save mode");
  return *dialog;
}

MessageBoxView expect_message_box(Session& session, const Program& program, DWORD timeout_ms) {
  const auto box = wait_message_box(program.process_id(), timeout_ms);
  if (!box) session.stop("no message box appeared");
  session.check_text(box->caption, "Quorix", "message box caption");
  return *box;
}

std::string read_file_bytes(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void write_file_bytes(const std::wstring& path, std::string_view bytes) {
  std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The stand-in's expectation in the ANSI code page the program runs under.
std::string expected_result(Session& session, std::string_view group) {
  // Example: group 42 under ANSI code page 1252 reads expect-42-1252.csv from the work folder.
  const std::wstring path = session.work_path("expect-" + std::string(group) + "-" + std::to_string(GetACP()) + ".csv");
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    session.stop("no expected result " + utf8(path) + " (run.sh --expect " + std::string(group) + ")");
  return read_file_bytes(path);
}

void check_file(Session& session, const std::wstring& path, std::string_view group) {
  const std::string expected = expected_result(session, group);
  const std::string got = read_file_bytes(path);
  if (got == expected) return;
  // Counts the shared prefix. When one file is a prefix of the other, the reported byte is the
  // shorter file's size; for example, 10 bytes against 12 reports byte 10.
  size_t first_difference = 0;
  while (first_difference < got.size() && first_difference < expected.size() &&
         got[first_difference] == expected[first_difference])
    ++first_difference;
  // Records the mismatch instead of stopping, so the scenario's later checks still run.
  session.check(false, utf8(path) + ": got " + std::to_string(got.size()) + " bytes, expected " +
                           std::to_string(expected.size()) + "; first difference at byte " +
                           std::to_string(first_difference));
}
