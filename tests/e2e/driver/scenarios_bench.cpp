// A whole run of a large group, timed as a user would time it: from the
// click to the run's closing log line. Used by the run benchmark, not a test.
#include "layout.h"
#include "main_window.h"
#include "scenarios.h"
#include "text.h"
#include "user_actions.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace {

struct Cost {
  double cpu_seconds;
  long peak_kib;
  long minor_faults;
};

std::string read_all(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Under Wine the program is a Linux process as well, and the kernel's
// counters (seen through Z:\proc) are what it really cost: Wine's answer to
// GetProcessTimes for another process leaves out most of it. The process is
// known by its full path, since other programs of the same name may run on
// the machine.
std::optional<Cost> linux_cost_of(const std::string& image) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<Cost> cost;
  do {
    const std::wstring pid = found.cFileName;
    if (pid.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    const std::wstring dir = L"Z:\\proc\\" + pid + L"\\";
    const std::string command = read_all(dir + L"cmdline");
    std::string program = command.substr(0, command.find('\0'));
    // Wine pads the name it shows there.
    program.erase(program.find_last_not_of(' ') + 1);
    if (program != image) continue;
    const std::string stat = read_all(dir + L"stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    long minor_faults = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 10) minor_faults = std::stol(field);
      if (i >= 14) ticks += std::stod(field);
    }
    const std::string status = read_all(dir + L"status");
    const auto peak = status.find("VmHWM:");
    cost = Cost{ticks / 100.0, peak == std::string::npos ? 0 : std::stol(status.substr(peak + 6)), minor_faults};
  } while (!cost && FindNextFileW(search, &found));
  FindClose(search);
  return cost;
}

// The run's end as it happens: the log panel, tall while the run goes, is
// short and shown just before the closing line. Its size and visibility ask
// nothing of the program, unlike its text, so looking every millisecond
// neither slows the run nor leaves its time a poll's interval late.
bool wait_run_end(const Program& program, DWORD timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  std::optional<HWND> panel;
  while (GetTickCount64() < deadline) {
    if (!panel) panel = log_panel(program);
    RECT rect{};
    if (panel && IsWindowVisible(*panel) && GetWindowRect(*panel, &rect) &&
        rect.bottom - rect.top == program.scaled(layout::log_short))
      return true;
    Sleep(1);
  }
  return false;
}

}  // namespace

void timed_run(Session& session) {
  Program program(session);
  type_reference(session, program, utf8(session.options().argument));
  // A person clicks seconds after pasting; by then Wine's own start-up work
  // (its menu builder, its services) is over and does not share the run's CPU.
  Sleep(3000);
  const std::string image = utf8(session.options().program);
  const std::optional<Cost> before = linux_cost_of(image);
  LARGE_INTEGER frequency, clicked, done;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&clicked);
  click_button(program);
  if (!wait_run_end(program, 600000)) session.stop("the run did not finish");
  QueryPerformanceCounter(&done);
  // The closing line follows in the same step: a panel that shrank before
  // it would make the time a lie.
  if (!log_has_line(program, texts::run_done)) session.stop("the log panel shrank before the run's closing line");
  const std::optional<Cost> after_run = linux_cost_of(image);
  const double wall = static_cast<double>(done.QuadPart - clicked.QuadPart) / static_cast<double>(frequency.QuadPart);
  std::fprintf(stderr, "run finished after %.3f s\n", wall);

  const std::wstring path = session.work_path("result.csv");
  const SaveDialogView dialog = open_save_dialog(session, program);
  if (!save_as(dialog, path) || !wait_log_line(program, texts::work_over)) session.stop("the save did not finish");

  const std::optional<Cost> cost = linux_cost_of(image);
  session.check(cost.has_value(), "quorix.exe not found under Z:\\proc");
  // The page faults of the run alone, from the click to its last line.
  const long run_faults = before && after_run ? after_run->minor_faults - before->minor_faults : -1;
  std::printf("run_wall_s %.3f cpu_s %.2f peak_kb %ld faults %ld\n", wall, cost ? cost->cpu_seconds : -1.0,
              cost ? cost->peak_kib : 0L, run_faults);
  std::fflush(stdout);
}
