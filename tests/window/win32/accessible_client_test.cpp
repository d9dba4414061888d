/*
 * Tests AccessibleClient, the accessibility object of a window over a test form, with a
 * message-only window standing in for the main window. The last child is checked as the form's
 * picture button: its name, description, default action, role, state and hit test. Its default
 * action only posts `press_message` to the window. A hidden button reports itself invisible and
 * unavailable and refuses the action, and once the client is disconnected or its window destroyed,
 * calls fail with E_FAIL and clear their outputs.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <string>

#include "tests/window/form/form_fixture.h"
#include "window/win32/accessible_client.h"

namespace {

using quorix::AccessibleClient;
using quorix::test_support::FormFixture;

// Passed to create, then looked for in the window's queue by press_posted.
constexpr UINT press_message = WM_APP + 1;

// Copies a returned BSTR and frees it; a null BSTR gives an empty string.
std::wstring taken(BSTR text) {
  std::wstring value = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
  SysFreeString(text);
  return value;
}

VARIANT child(long id) {
  VARIANT value;
  value.vt = VT_I4;
  value.lVal = id;
  return value;
}

// Removes the press from the queue, so each check finds only a press posted since.
bool press_posted(HWND window) {
  MSG message;
  return PeekMessageW(&message, window, press_message, press_message, PM_REMOVE) != 0;
}

// The client object of a plain window standing in for the main window, over
// a form on the headless back end.
class AccessibleClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // HWND_MESSAGE makes a message-only window, never shown, yet with a queue for posted messages.
    window_ = CreateWindowExW(0, L"STATIC", L"Quorix", 0, 0, 0, 282, 110, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    client_ = AccessibleClient::create(window_, *fixture_.form, scale_, press_message);
    ASSERT_NE(client_, nullptr);
    long count = 0;
    ASSERT_EQ(client_->get_accChildCount(&count), S_OK);
    // Child ids count from 1, so the id of the last child equals the count.
    button_ = child(count);
  }
  void TearDown() override {
    // Drops the reference that create handed back.
    if (client_) client_->Release();
    if (IsWindow(window_)) DestroyWindow(window_);
  }

  FormFixture fixture_;
  quorix::Scale scale_;
  HWND window_ = nullptr;
  AccessibleClient* client_ = nullptr;
  VARIANT button_{};
};

TEST_F(AccessibleClientTest, TheLastChildIsAPushButtonThatPostsItsPress) {
  BSTR text = nullptr;
  ASSERT_EQ(client_->get_accName(button_, &text), S_OK);
  EXPECT_EQ(taken(text), L"Получить");
  ASSERT_EQ(client_->get_accDescription(button_, &text), S_OK);
  EXPECT_EQ(taken(text), L"Начать процесс извлечения ID");
  ASSERT_EQ(client_->get_accDefaultAction(button_, &text), S_OK);
  EXPECT_EQ(taken(text), L"Нажать");
  VARIANT role{};
  ASSERT_EQ(client_->get_accRole(button_, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
  VARIANT state{};
  ASSERT_EQ(client_->get_accState(button_, &state), S_OK);
  EXPECT_EQ(state.lVal, 0);
  RECT place = scale_(fixture_.form->Image1.bounds());
  // accHitTest takes screen coordinates, so the button's scaled client rectangle is mapped to the
  // screen; 61, 21 in from its corner lies inside it.
  MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&place), 2);
  VARIANT found{};
  ASSERT_EQ(client_->accHitTest(place.left + 61, place.top + 21, &found), S_OK);
  EXPECT_EQ(found.vt, VT_I4);
  EXPECT_EQ(found.lVal, button_.lVal);
  EXPECT_EQ(client_->accDoDefaultAction(button_), S_OK);
  EXPECT_TRUE(press_posted(window_));
  EXPECT_TRUE(fixture_.api->fetched.empty()) << "the press is left to the event loop";
}

TEST_F(AccessibleClientTest, AHiddenButtonIsNeitherFoundNorPressed) {
  fixture_.form->Image1.set_visible(false);
  VARIANT state{};
  ASSERT_EQ(client_->get_accState(button_, &state), S_OK);
  EXPECT_EQ(state.lVal, STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE);
  EXPECT_EQ(client_->accDoDefaultAction(button_), E_FAIL);
  EXPECT_FALSE(press_posted(window_));
  RECT place = scale_(fixture_.form->Image1.bounds());
  MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&place), 2);
  VARIANT found{};
  // Its result is not checked; the test only requires that the hidden button is not what it finds.
  client_->accHitTest(place.left + 61, place.top + 21, &found);
  EXPECT_FALSE(found.vt == VT_I4 && found.lVal == button_.lVal);
}

// A screen reader may hold the object longer than the window lives.
TEST_F(AccessibleClientTest, FailsCleanlyOnceTheWindowIsGone) {
  // Both ways of losing the window: disconnect() and DestroyWindow.
  for (const bool window_destroyed : {false, true}) {
    SCOPED_TRACE(window_destroyed ? "window destroyed" : "disconnected");
    AccessibleClient* held = AccessibleClient::create(window_, *fixture_.form, scale_, press_message);
    ASSERT_NE(held, nullptr);
    if (window_destroyed) {
      DestroyWindow(window_);
    } else {
      held->disconnect();
    }
    // Non-null here and -1 below, so the checks show that each failing call clears its output.
    BSTR text = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(held->get_accName(button_, &text), E_FAIL);
    EXPECT_EQ(text, nullptr);
    VARIANT state{};
    EXPECT_EQ(held->get_accState(button_, &state), E_FAIL);
    EXPECT_EQ(state.vt, VT_EMPTY);
    EXPECT_EQ(held->accDoDefaultAction(button_), E_FAIL);
    long count = -1;
    EXPECT_EQ(held->get_accChildCount(&count), E_FAIL);
    EXPECT_EQ(count, 0);
    held->Release();
  }
}

}  // namespace
