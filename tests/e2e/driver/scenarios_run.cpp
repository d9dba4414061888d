// From a typed reference to the result file, and every way that road can end
// early: a wrong group, no server, a failed later page, a file that cannot be
// written.
#include "layout.h"
#include "main_window.h"
#include "run_checks.h"
#include "scenarios.h"
#include "text.h"
#include "user_actions.h"
#include "wait.h"
#include "windows_probe.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Types the reference and clicks: the run ends at once with the message,
// answered with the key, and the window is back in Start.
void run_ends_with_message(Session& session, const Program& program, std::string_view reference,
                           std::string_view message, WORD answer_key) {
  type_reference(session, program, reference);
  click_button(program);
  const MessageBoxView box = expect_message_box(session, program);
  session.check_text(box.text, message, "message text");
  session.check(!box.has_icon, "the message shows an icon");
  session.screenshot_window("Message", box.window);
  session.check(answer_with_key(box.window, answer_key), "the message did not close on a key press");
  wait_button(program, shows_released);
  check_arrangement(session, program, Arrangement::start);
}

// Types the scenario's reference and clicks: a later page fails for good,
// after its tries, and the error report leaves the window as the run left it.
void later_page_ends_with_error_report(Session& session, const Program& program, const std::wstring& expected_text) {
  type_reference(session, program, utf8(session.options().argument));
  click_button(program);
  check_error_report(session, program, expected_text, later_page_tries_ms);
  check_stopped_at_a_page(session, program);
}

void check_save_mode_kept(Session& session, const Program& program) {
  check_arrangement(session, program, Arrangement::result_ready);
  session.check(!log_has_line(program, texts::saved), "the log says the results were saved");
  session.check(wait_button(program, shows_pressed),
                "after a failed save the button should still look pressed: " + describe(button_look(program)));
}

struct BlockedSave {
  std::string_view file_name;
  std::string_view system_text;  // the report's last words, as Wine in the Russian locale gives them
  bool hold_open;                // another handle holds the file with no sharing
};

// A save that cannot create its file keeps save mode; the retry proposes the
// same path and, once the obstacle is gone, writes the file.
void blocked_save(Session& session, const BlockedSave& blocked) {
  const std::wstring path = session.work_path(blocked.file_name);
  HANDLE holder = INVALID_HANDLE_VALUE;
  if (blocked.hold_open) {
    holder = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (holder == INVALID_HANDLE_VALUE) session.stop("cannot hold " + utf8(path) + " open");
  }
  Program program(session);
  run_to_result_ready(session, program, "https://vk.com/club2500");
  SaveDialogView dialog = open_save_dialog(session, program);
  if (!save_as(dialog, path)) session.stop("the save dialog did not close for " + utf8(path));
  check_error_report(session, program, L"Cannot create file \"" + path + L"\". " + wide(blocked.system_text));
  check_save_mode_kept(session, program);
  session.screenshot_window("ResultReady", program.window());

  // The dialog opens in the chosen folder, when it exists, and proposes the
  // chosen name there; either form names the same file.
  dialog = open_save_dialog(session, program);
  const std::wstring proposed = proposed_file_name(dialog);
  const std::wstring file_name = path.substr(path.rfind(L'\\') + 1);
  session.check(proposed == path || proposed == file_name,
                "the retry proposes " + quoted(proposed) + ", expected " + quoted(path));
  if (!blocked.hold_open) {
    session.check(cancel(dialog), "the save dialog did not close on Cancel");
    check_arrangement(session, program, Arrangement::result_ready);
    session.check(wait_button(program, shows_released),
                  "after a cancel the button should look released: " + describe(button_look(program)));
    save_and_check(session, program, session.work_path("after cancel.csv"));
    return;
  }
  CloseHandle(holder);
  if (!confirm(dialog)) session.stop("the retried save dialog did not close");
  session.check(wait_log_line(program, texts::work_over), "the retried save did not finish");
  check_file(session, path, full_group);
}

}  // namespace

void group_to_file(Session& session) {
  Program program(session);
  run_to_result_ready(session, program, "https://vk.com/club2500");
  check_arrangement(session, program, Arrangement::result_ready);
  session.check_number(log_line_count(program, "Количество пользователей группы: 2500"), 1, "count lines logged");
  session.check_number(log_line_count(program, "Извлечено 2500 ID из 2500"), 1, "final progress lines logged");
  session.screenshot_window("ResultReady", program.window());
  // The unseen response buffer still answers automation with the last page.
  if (const auto buffer = memo1(program))
    session.check(text_of(*buffer).starts_with(L"{\"response\":{\"count\":2500,"),
                  "the response buffer does not hold the last page: " + quoted(text_of(*buffer).substr(0, 40)));

  const std::wstring path = session.work_path("members.csv");
  save_and_check(session, program, path);
  session.screenshot_window("Finished", program.window());
}

void invalid_group(Session& session) {
  Program program(session);
  run_ends_with_message(session, program, "https://vk.com/no_such_group", texts::wrong_reference, VK_RETURN);
  if (const auto panel = log_panel(program))
    session.check_text(text_of(*panel), "", "log panel after an invalid group");
  session.screenshot_window("Start", program.window());
}

// No server listens on the API port: page 0 cannot even connect.
void refused_connection(Session& session) {
  Program program(session);
  run_ends_with_message(session, program, "2500", texts::wrong_reference, VK_ESCAPE);
  session.check_number(log_line_count(program, texts::run_begins), 1,
                       "the hidden log keeps its first line after a failed fetch");
}

// Page 1 fails for good, right after page 0: the log panel shows the lines
// of page 0 before page 1 is asked again (the driver reads the box only while
// the program waits), and the error report comes after the tries.
void later_page_fails(Session& session) {
  Program program(session);
  announce_taskbar_button(session, program);
  type_reference(session, program, "2500-fail1");
  click_button(program);
  constexpr std::string_view pages_read = "Извлечено 1000 ID из 2500";
  if (session.check(wait_log_line(program, pages_read), "the log never showed the page read")) {
    session.check_number(requests_of(session, "offset=1000&"), 1,
                         "requests of page 1 when the log first showed the page read before it");
    session.screenshot_window("WaitingForRetry", program.window());
  }
  check_error_report(session, program, L"HTTP/1.1 500 Internal Server Error.", later_page_tries_ms);
  check_stopped_at_a_page(session, program);
  const auto lines = log_lines(program);
  session.check(!lines.empty() && lines.back() == wide(pages_read),
                "the last log line should count the page read, got " +
                    (lines.empty() ? std::string("no lines") : quoted(lines.back())));
  session.check(!log_has_line(program, texts::run_done), "the log says the run finished");
  session.screenshot_window("StoppedAtAPage", program.window());
}

// The group named by the scenario's argument, whatever faults the API
// shows on the way, ends in the exact file.
void whole_group(Session& session) {
  const std::string group = utf8(session.options().argument);
  Program program(session);
  announce_taskbar_button(session, program);
  run_to_result_ready(session, program, group);
  check_arrangement(session, program, Arrangement::result_ready);
  save_and_check(session, program, session.work_path("whole group.csv"), group);
}

// A group that changes once page 0 is in: the file holds every member who
// stayed exactly once, and the log says how the count changed, just before
// the done line.
void changing_group(Session& session) {
  static constexpr struct {
    std::string_view group;
    std::string_view counts;
  } changes[] = {{"3000-leave5at0", "было 3000, стало 2995"}, {"3000-joinlow5", "было 3000, стало 3005"}};
  const std::string group = utf8(session.options().argument);
  const auto change =
      std::find_if(std::begin(changes), std::end(changes), [&](const auto& c) { return c.group == group; });
  if (change == std::end(changes)) session.stop("no change known for group " + group);
  Program program(session);
  run_to_result_ready(session, program, group);
  const auto lines = log_lines(program);
  if (session.check(lines.size() >= 2, "the log holds the change and the done line")) {
    session.check_text(lines.end()[-2],
                       "Число пользователей группы менялось во время извлечения: " + std::string(change->counts),
                       "the line before the done line");
    session.check_text(lines.back(), texts::run_done, "the last log line");
  }
  save_and_check(session, program, session.work_path("changing group.csv"), group);
}

namespace {

// The stand-in's record of one page: when each request of it was read, and
// what it got.
struct PageRequests {
  std::vector<long long> answered_ms, unanswered_ms;
};

// "<ms> ms <target> -> <status or unanswered>" lines, by the target's offset.
std::map<std::string, PageRequests> requests_by_page(Session& session) {
  std::istringstream log(read_file_bytes(session.work_path("stand_in_api.log")));
  std::map<std::string, PageRequests> pages;
  for (std::string line; std::getline(log, line);) {
    const auto offset = line.find("offset=");
    if (offset == std::string::npos) continue;
    PageRequests& page = pages[line.substr(offset, line.find('&', offset) - offset)];
    const long long ms = std::atoll(line.c_str());
    (line.ends_with("-> 200") ? page.answered_ms : page.unanswered_ms).push_back(ms);
  }
  return pages;
}

}  // namespace

// A server that closes every connection right after its answer without
// saying so: the group ends in the exact file, every page answered on its
// first request or on the one sent again at once on a new connection, and
// no page waited for a retry.
void whole_group_at_once(Session& session) {
  whole_group(session);
  const auto pages = requests_by_page(session);
  std::size_t resent = 0;
  for (const auto& [offset, page] : pages) {
    session.check_number(static_cast<long long>(page.answered_ms.size()), 1, "answers of " + offset);
    session.check(page.unanswered_ms.size() <= 1, "more than one unanswered request of " + offset);
    resent += page.unanswered_ms.size();
    if (page.answered_ms.size() == 1 && page.unanswered_ms.size() == 1)
      session.check(std::llabs(page.answered_ms[0] - page.unanswered_ms[0]) < 1000,
                    "a second or more between the requests of " + offset);
  }
  session.check(resent > 0, "no request met a closed connection: the server did not close silently");
}

// A later page that fails for good, after its tries, stops the run with the
// API's own words.
void later_page_api_error(Session& session) {
  Program program(session);
  later_page_ends_with_error_report(session, program, L"API Error # 10\r\nInternal server error.");
  session.check(!log_has_line(program, texts::run_done), "the log says the run finished");
}

// Page 0 answered with an API error: the message says why, and the user may
// try another reference.
void first_page_api_error(Session& session) {
  Program program(session);
  run_ends_with_message(session, program, utf8(session.options().argument),
                        std::string(texts::wrong_reference) +
                            "\r\n\r\nAPI Error # 5\r\nUser authorization failed: no access_token passed.",
                        VK_RETURN);
  session.screenshot_window("Start", program.window());
}

// The API's reason on page 0 is in Russian: the message shows it as the ANSI
// code page holds it, as a later page's error report would, whatever the
// locale (in a Western one, a "?" for each letter).
void first_page_reason_in_code_page(Session& session) {
  const std::wstring reason = wide("Доступ к группе запрещён");
  char bytes[64];
  wchar_t shown[64];
  const int size = WideCharToMultiByte(CP_ACP, 0, reason.data(), static_cast<int>(reason.size()), bytes, sizeof bytes,
                                       nullptr, nullptr);
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes, size, shown, 64);
  Program program(session);
  run_ends_with_message(session, program, utf8(session.options().argument),
                        std::string(texts::wrong_reference) + "\r\n\r\nAPI Error # 203\r\n" +
                            utf8(std::wstring_view(shown, static_cast<size_t>(length))),
                        VK_RETURN);
  if (GetACP() == 1251)
    session.check(std::wstring_view(shown, static_cast<size_t>(length)) == reason, "the reason lost letters in 1251");
  session.screenshot_window("Start", program.window());
}

// A page whose body ends with the connection, cut half-way every time, stops
// the run as a broken connection does, after its tries; no member of it is
// counted.
void later_page_cut(Session& session) {
  Program program(session);
  later_page_ends_with_error_report(session, program, L"Connection Closed Gracefully.");
  const auto lines = log_lines(program);
  session.check(!lines.empty() && lines.back() == wide("Извлечено 1000 ID из 2500"),
                "the last log line should count page 0 alone, got " +
                    (lines.empty() ? std::string("no lines") : quoted(lines.back())));
}

// A close request during a run waits for the run's last page, then the
// program ends without offering the save.

void save_over_longer_file(Session& session) {
  const std::wstring path = session.work_path("longer.csv");
  write_file_bytes(path, std::string(expected_result(session, full_group).size() + 4096, 'x'));
  Program program(session);
  run_to_result_ready(session, program, "https://vk.com/club2500");
  save_and_check(session, program, path);
}

void save_over_held_file(Session& session) {
  blocked_save(session, {"held.csv", "Конфликт совместного доступа.", true});
}

void save_into_missing_folder(Session& session) {
  blocked_save(session, {"no such folder\\members.csv", "Путь не найден.", false});
}

// disk-full.csv in the work folder leads to /dev/full: the open succeeds and
// the write comes up short.
void save_short_write(Session& session) {
  Program program(session);
  run_to_result_ready(session, program, "https://vk.com/club2500");
  const SaveDialogView dialog = open_save_dialog(session, program);
  if (!save_as(dialog, session.work_path("disk-full.csv"))) session.stop("the save dialog did not close");
  check_error_report(session, program, L"Stream write error.");
  check_save_mode_kept(session, program);
}
