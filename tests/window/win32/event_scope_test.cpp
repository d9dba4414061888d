// The real window handles the events of a run's scope: until page 0 is in,
// input that reaches it is dropped, so that nothing starts a second run,
// while Alt+F4 still asks it to close.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <ostream>
#include <string>

#include "tests/window/form/form_fixture.h"
#include "window/win32/win32_back_end.h"

namespace {

using quorix::EventScope;

// The picture button's centre, in the main window's client area.
constexpr LPARAM button_centre = MAKELPARAM(80 + 61, 56 + 21);
// Alt held: the key message's context code.
constexpr LPARAM with_alt = LPARAM{1} << 29;

struct ScopeCase {
  const char* name;
  EventScope scope;
  bool pressed_after;
};

void PrintTo(const ScopeCase& c, std::ostream* out) { *out << c.name; }

class EventScopeOfARun : public ::testing::Test {
 protected:
  EventScopeOfARun() {
    form = std::make_unique<TForm1>(back_end, std::make_unique<quorix::test_support::ScriptedFetcher>());
    main = FindWindowW(L"TForm1", nullptr);
  }
  // Past the interval within which a run's handlings of events are merged.
  void handle(EventScope scope) {
    Sleep(20);
    back_end.process_pending_events(scope);
  }

  quorix::Win32BackEnd back_end{GetModuleHandleW(nullptr)};
  std::unique_ptr<TForm1> form;
  HWND main = nullptr;
};

class PressInScope : public EventScopeOfARun, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(PressInScope, ReachesTheButtonOnlyWithAllEvents) {
  ASSERT_NE(main, nullptr);
  PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, button_centre);
  handle(GetParam().scope);
  EXPECT_EQ(form->Image1.picture() == form->Image2.picture(), GetParam().pressed_after);
}

INSTANTIATE_TEST_SUITE_P(Scopes, PressInScope,
                         ::testing::Values(ScopeCase{"All", EventScope::all, true},
                                           ScopeCase{"NoInput", EventScope::no_input, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(EventScopeOfARun, AltF4StillClosesWithoutInput) {
  ASSERT_NE(main, nullptr);
  PostMessageW(main, WM_SYSKEYDOWN, VK_F4, with_alt);
  handle(EventScope::no_input);
  EXPECT_FALSE(IsWindow(main)) << "no run is under way: the close ends the program at once";
}

}  // namespace
