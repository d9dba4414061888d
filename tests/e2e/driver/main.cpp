// quorix_driver.exe <scenario> --program <quorix.exe> --work <dir> --shots <dir> [--name <label>] [--arg <value>]
//                   [--artwork <dir>]
// Drives quorix.exe as a user would; exit code 0 when every check held.
#include "scenarios.h"
#include "session.h"
#include "text.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Maps each command-line scenario name to its function. A name need not match its function:
// "double_click" runs double_click_runs_once and "hints" runs button_hints.
constexpr Scenario scenarios[] = {
    {"start", start_arrangement},
    {"group_to_file", group_to_file},
    {"invalid_group", invalid_group},
    {"refused_connection", refused_connection},
    {"later_page_fails", later_page_fails},
    {"close_during_run", close_during_run},
    {"window_answers_during_stall", window_answers_during_stall},
    {"later_page_goes_on", later_page_goes_on},
    {"whole_group", whole_group},
    {"changing_group", changing_group},
    {"whole_group_at_once", whole_group_at_once},
    {"later_page_api_error", later_page_api_error},
    {"first_page_api_error", first_page_api_error},
    {"first_page_reason_in_code_page", first_page_reason_in_code_page},
    {"later_page_cut", later_page_cut},
    {"save_over_longer_file", save_over_longer_file},
    {"save_over_held_file", save_over_held_file},
    {"save_into_missing_folder", save_into_missing_folder},
    {"save_short_write", save_short_write},
    {"save_under_any_name", save_under_any_name},
    {"button_in_hand", button_in_hand},
    {"double_click", double_click_runs_once},
    {"hints", button_hints},
    {"new_user_road", new_user_road},
    {"accessible_button", accessible_button},
    {"scaled_window", scaled_window},
    {"display_scale_changes", display_scale_changes},
    {"timed_run", timed_run},
};

// Prints the accepted flags and every scenario name to stderr. Exit code 2 marks a bad command
// line, apart from 0 for passed and 1 for failed.
int usage() {
  std::fprintf(stderr,
               "usage: quorix_driver <scenario> --program <exe> --work <dir> --shots <dir> [--name <l>] [--arg <v>]\n"
               "scenarios:");
  for (const Scenario& scenario : scenarios)
    std::fprintf(stderr, " %.*s", static_cast<int>(scenario.name.size()), scenario.name.data());
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int wmain(int count, wchar_t** arguments) {
  if (count < 2) return usage();
  // The program's pixels as they are, whatever the display's scale.
  SetProcessDPIAware();
  Options options;
  options.scenario = utf8(arguments[1]);
  // Flags come in name and value pairs from the second argument on. Any unknown name ends the run
  // with usage.
  for (int i = 2; i + 1 < count; i += 2) {
    const std::wstring name = arguments[i];
    const std::wstring value = arguments[i + 1];
    if (name == L"--program")
      options.program = value;
    else if (name == L"--work")
      options.work_dir = value;
    else if (name == L"--shots")
      options.shot_dir = value;
    else if (name == L"--name")
      options.label = utf8(value);
    else if (name == L"--arg")
      options.argument = value;
    else if (name == L"--artwork")
      options.artwork_dir = value;
    else
      return usage();
  }
  if (options.label.empty()) options.label = options.scenario;
  // Of the flags, only --program, --work and --shots are required.
  if (options.program.empty() || options.work_dir.empty() || options.shot_dir.empty()) return usage();

  // Only the first scenario whose name matches is run, with a Session made for it alone, and that
  // Session decides the exit code. If no name matches, usage is printed.
  for (const Scenario& scenario : scenarios) {
    if (scenario.name != options.scenario) continue;
    Session session(options);
    try {
      scenario.run(session);
    } catch (const ScenarioStopped& stopped) {
      std::fprintf(stderr, "STOPPED: %s\n", stopped.what());
    }
    std::fprintf(stderr, "%s: %s\n", options.scenario.c_str(), session.passed() ? "passed" : "FAILED");
    return session.passed() ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  return usage();
}
