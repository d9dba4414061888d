#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/window/form/form_fixture.h"
#include "window/win32/win32_back_end.h"

namespace {

using namespace std::chrono_literals;
using quorix::RunWait;

std::wstring text_of(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  const auto length = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

struct Search {
  const wchar_t* text;
  HWND found;
};

BOOL CALLBACK look_in_child(HWND child, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  if (text_of(child) == search.text) search.found = child;
  return search.found == nullptr;
}

BOOL CALLBACK look_in_window(HWND window, LPARAM data) {
  EnumChildWindows(window, look_in_child, data);
  return reinterpret_cast<Search*>(data)->found == nullptr;
}

// The native box that shows `text`, among the windows of this thread.
HWND box_showing(const wchar_t* text) {
  Search search{text, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), look_in_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Any message handled shows the held-back lines too; none is left to do it.
void handle_queued_messages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

struct WaitCase {
  const char* name;
  RunWait reason;
  quorix::EventScope scope;
  const wchar_t* shown_after_the_wait;
};

class LogPanelWait : public ::testing::TestWithParam<WaitCase> {};

// The program's real window: the first line reaches the box at once, the next
// ones, appended within 200 ms, are held back until a wait that follows a
// failed try begins (the second after a rate limit, which on page 0 handles no
// input; a later page's retry). The 340 ms gap of pace shows nothing new.
TEST_P(LogPanelWait, BeforeARetryTheBoxShowsEveryLineAppended) {
  const WaitCase& c = GetParam();
  quorix::Win32BackEnd back_end(GetModuleHandleW(nullptr));
  TForm1 form(back_end, std::make_unique<quorix::test_support::ScriptedFetcher>());
  handle_queued_messages();

  form.append_log_line("Получено 1000 из 3000");
  const HWND log = box_showing(L"Получено 1000 из 3000\r\n");
  ASSERT_NE(log, nullptr);
  form.append_log_line("Получено 2000 из 3000");
  form.append_log_line("Получено 3000 из 3000");
  ASSERT_EQ(text_of(log), L"Получено 1000 из 3000\r\n") << "the lines were not held back";

  back_end.wait(1ms, c.reason, c.scope);
  EXPECT_EQ(text_of(log), c.shown_after_the_wait);
}

constexpr const wchar_t* every_line = L"Получено 1000 из 3000\r\nПолучено 2000 из 3000\r\nПолучено 3000 из 3000\r\n";
constexpr const wchar_t* first_line = L"Получено 1000 из 3000\r\n";

INSTANTIATE_TEST_SUITE_P(
    Waits, LogPanelWait,
    ::testing::Values(WaitCase{"RateLimitOnPage0", RunWait::retry, quorix::EventScope::no_input, every_line},
                      WaitCase{"RetryOfALaterPage", RunWait::retry, quorix::EventScope::all, every_line},
                      WaitCase{"Pace", RunWait::pace, quorix::EventScope::all, first_line}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace

// The native box's own line count, past the program's answers for it.
LRESULT native_line_count(HWND box) {
  WNDCLASSW edit{};
  GetClassInfoW(nullptr, L"EDIT", &edit);
  return CallWindowProcW(edit.lpfnWndProc, box, EM_GETLINECOUNT, 0, 0);
}

// A long log reaches the native box only as its last lines while lines are
// appended; whoever reads the box's text gets the whole log, and the box
// holds it whole once anyone reaches for it beyond its text.
TEST(LogPanelLongLog, IsWholeForWhoeverReadsOrReachesIt) {
  quorix::Win32BackEnd back_end(GetModuleHandleW(nullptr));
  TForm1 form(back_end, std::make_unique<quorix::test_support::ScriptedFetcher>());
  handle_queued_messages();
  form.append_log_line("Начинается процесс извлечения ID");
  const HWND log = box_showing(L"Начинается процесс извлечения ID\r\n");
  ASSERT_NE(log, nullptr);
  std::wstring whole = L"Начинается процесс извлечения ID\r\n";
  for (int page = 1; page <= 300; ++page) {
    const std::string line = "Извлечено " + std::to_string(page * 1000) + " ID из 300000";
    form.append_log_line(line);
    whole += L"Извлечено " + std::to_wstring(page * 1000) + L" ID из 300000\r\n";
  }
  back_end.wait(1ms, RunWait::retry, quorix::EventScope::all);
  ASSERT_LT(native_line_count(log), 100) << "the long log was not held back";

  EXPECT_EQ(text_of(log), whole);
  EXPECT_EQ(SendMessageW(log, EM_GETLINECOUNT, 0, 0), 302);
  EXPECT_EQ(native_line_count(log), 302);
}
