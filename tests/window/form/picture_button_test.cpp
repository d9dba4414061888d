/*
 * Checks the picture button's response to left clicks and to other mouse sequences. The tests
 * cover which held picture Image1 shows and repaints, its tag (1 for start, 2 for save), its
 * visibility and hint, the messages and error reports left behind, the file a save writes, and
 * which pages the fetcher was asked for. One test checks the order of notices as save mode begins.
 * Each test uses a fresh FormFixture whose fetcher answers only the pages set up before the click;
 * any other page fails as a 404. Files go to the temporary folder under the test's own name and
 * are removed afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "form_fixture.h"
#include "text/utf16.h"

namespace {

using quorix::MouseButton;
using quorix::test_support::FormFixture;
using quorix::test_support::members_page;

// Hints are compared as UTF-8 with Image1's hint; go_on_hint is the one shown after a run fails at
// a later page.
constexpr const char* start_hint = "Начать процесс извлечения ID";
constexpr const char* save_hint = "Сохранить результат";
constexpr const char* go_on_hint = "Продолжить извлечение с места сбоя";

using Holder = const quorix::Image& (*)(const TForm1&);
// Function pointers to the four held pictures, so that a case can name its expected picture and
// have it looked up on the test's own window.
const Holder start_pressed = [](const TForm1& f) -> const quorix::Image& { return f.Image2; };
const Holder start_released = [](const TForm1& f) -> const quorix::Image& { return f.Image3; };
const Holder save_released = [](const TForm1& f) -> const quorix::Image& { return f.Image4; };
const Holder save_pressed = [](const TForm1& f) -> const quorix::Image& { return f.Image5; };

// A file name of the running test's own in the temporary folder.
std::filesystem::path result_path() {
  // Parameterized suite and test names hold '/', which is replaced so that the name stays one file
  // in the temporary folder rather than a path into subfolders.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("quorix-window-") + test->test_suite_name() + "-" + test->name() + ".csv";
  std::replace(name.begin(), name.end(), '/', '-');
  return std::filesystem::temp_directory_path() / name;
}

// What the user sees after one left click, by what the click step did.
struct ClickCase {
  const char* name;
  std::function<void(FormFixture&)> before_click;
  // The holder whose picture Image1 must show and the back end must have repainted.
  Holder picture_after;
  int tag_after;
  bool visible_after;
  const char* hint_after;
  // Messages must match exactly; error reports are matched only by their beginnings.
  std::vector<std::string> messages;
  std::vector<std::string> error_report_beginnings;
};

void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class LeftClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(LeftClick, LeavesTheButtonAsTheClickStepDid) {
  FormFixture window;
  GetParam().before_click(window);
  // Only messages from the setup are cleared; error reports are not, so any the setup produced
  // would count against the expected list.
  window.screen.messages.clear();
  window.left_click();
  const TForm1& f = *window.form;
  EXPECT_EQ(f.Image1.picture(), GetParam().picture_after(f).picture());
  EXPECT_EQ(window.screen.repainted_picture, GetParam().picture_after(f).picture());
  EXPECT_EQ(f.Image1.tag(), GetParam().tag_after);
  EXPECT_EQ(f.Image1.visible(), GetParam().visible_after);
  // Image1 keeps its start bounds in every case, whatever picture it shows.
  EXPECT_EQ(f.Image1.bounds(), (quorix::Bounds{80, 56, 122, 42}));
  EXPECT_EQ(quorix::utf8_from_utf16(f.Image1.hint()), GetParam().hint_after);
  EXPECT_EQ(window.screen.messages, GetParam().messages);
  const auto& reports = window.screen.error_reports;
  ASSERT_EQ(reports.size(), GetParam().error_report_beginnings.size());
  for (std::size_t i = 0; i < reports.size(); ++i)
    EXPECT_TRUE(reports[i].starts_with(GetParam().error_report_beginnings[i])) << reports[i];
  // Removes the file written by FileWritten; in other cases no file exists and nothing is removed.
  std::filesystem::remove(result_path());
}

const char* const wrong_reference = "Введена неправильная ссылка или ID группы";

INSTANTIATE_TEST_SUITE_P(
    ClickSteps, LeftClick,
    ::testing::Values(
        ClickCase{
            "BlankInput", [](FormFixture& w) { w.type_input(u" \t "); }, start_released, 1, true, start_hint, {}, {}},
        ClickCase{"RunEndsAtItsFirstPage",
                  [](FormFixture& w) { w.type_input(u"club1"); },
                  start_released,
                  1,
                  true,
                  start_hint,
                  {wrong_reference},
                  {}},
        ClickCase{"RunEndsOnAnInvalidGroup",
                  [](FormFixture& w) {
                    w.type_input(u"club1");
                    // An API error object in place of a response ends the run just as a missing
                    // first page does: the wrong-reference message and no error report.
                    w.api->answers[0] = R"({"error":{"error_code":125,"error_msg":"Invalid group id"}})";
                  },
                  start_released,
                  1,
                  true,
                  start_hint,
                  {wrong_reference},
                  {}},
        ClickCase{"RunCompletes",
                  [](FormFixture& w) {
                    w.type_input(u"club1");
                    // 1001 members take two pages of 1000, so page 1 holds only uid 1001.
                    w.api->answers[0] = members_page(1001, 1, 1000);
                    w.api->answers[1] = members_page(1001, 1001, 1);
                  },
                  save_released,
                  2,
                  true,
                  save_hint,
                  {},
                  {}},
        ClickCase{"RunFailsAtALaterPage",
                  [](FormFixture& w) {
                    w.type_input(u"club1");
                    // A count of 1500 also needs page 1, which has no answer, so its fetch fails
                    // with the 404 report and the hint offers to go on.
                    w.api->answers[0] = members_page(1500, 1, 1000);
                  },
                  start_released,
                  1,
                  true,
                  go_on_hint,
                  {},
                  {"HTTP/1.1 404 Not Found."}},
        ClickCase{"RunFailsOnTheCount",
                  [](FormFixture& w) {
                    w.type_input(u"club1");
                    // The count key also appears inside a nested object. The run reports that
                    // '7}}' is not a valid integer and leaves Image1 hidden, showing the pressed
                    // start picture.
                    w.api->answers[0] = R"({"response":{"x":{"response":{"count":7}},"items":[]}})";
                  },
                  start_pressed,
                  1,
                  false,
                  start_hint,
                  {},
                  {"'7}}' is not a valid integer value."}},
        ClickCase{
            "DialogCancelled", [](FormFixture& w) { w.complete_run(); }, save_released, 2, true, save_hint, {}, {}},
        ClickCase{"FileWritten",
                  [](FormFixture& w) {
                    w.complete_run();
                    // Unlike DialogCancelled, which queues no answer, this case names a file.
                    // After the file is written, the button returns to the start picture but is
                    // hidden and keeps the save hint.
                    w.screen.save_dialog_answers.push_back(result_path().u16string());
                  },
                  start_released,
                  1,
                  false,
                  save_hint,
                  {},
                  {}},
        ClickCase{"SaveFails",
                  [](FormFixture& w) {
                    w.complete_run();
                    // result_path itself is never created here, so no folder exists below it;
                    // creating the file fails and the report begins with the cannot-create text.
                    w.screen.save_dialog_answers.push_back((result_path() / "missing" / "x.csv").u16string());
                  },
                  save_pressed,
                  2,
                  true,
                  save_hint,
                  {},
                  {"Cannot create file \""}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LeftClick, WrittenFileHoldsTheResultListAndTheDialogProposesItNextTime) {
  FormFixture window;
  window.complete_run();
  const auto path = result_path();
  // nullopt answers the first dialog as cancelled, and the second answer writes the file.
  window.screen.save_dialog_answers.push_back(std::nullopt);
  window.screen.save_dialog_answers.push_back(path.u16string());
  window.left_click();
  window.left_click();
  std::ifstream file(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  // Each member becomes uid;first name;last name; followed by CRLF, in the order of the page.
  EXPECT_EQ(bytes, "1;Ann;Lee;\r\n2;Ann;Lee;\r\n");
  // The first dialog was cancelled and left no name, so the second dialog proposes an empty name
  // too.
  EXPECT_EQ(window.screen.proposed_file_names, (std::vector<std::u16string>{u"", u""}));
  // The file is closed before removal, because some systems refuse to delete an open file.
  file.close();
  std::filesystem::remove(path);
}

// One mouse event on the button and what it shows afterwards.
struct MouseStep {
  // press and double_press differ only in the double flag passed; release_outside releases with
  // the inside flag false.
  enum Kind { press, double_press, release, release_outside } kind;
  MouseButton button;
  Holder shown_after;
};

struct MouseCase {
  const char* name;
  std::vector<MouseStep> steps;
  // The pages the fetcher was asked for, in order; {0} means exactly one run took place.
  std::vector<int> pages_fetched;
};

void PrintTo(const MouseCase& c, std::ostream* out) { *out << c.name; }

class MouseSequence : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseSequence, ShowsThePicturesAndClicksOnlyOnALeftPressAndRelease) {
  FormFixture window;
  window.type_input(u"club1");
  window.api->answers[0] = members_page(2, 1, 2);
  const TForm1& f = *window.form;
  int step_number = 0;
  for (const auto& step : GetParam().steps) {
    ++step_number;
    switch (step.kind) {
      case MouseStep::press:
      case MouseStep::double_press:
        // The press returns whether the button takes the mouse capture, which is expected only for
        // the left button.
        EXPECT_EQ(window.form->picture_button_pressed(step.button, step.kind == MouseStep::double_press),
                  step.button == MouseButton::left)
            << "capture at step " << step_number;
        break;
      case MouseStep::release:
      case MouseStep::release_outside:
        window.form->picture_button_released(step.button, step.kind == MouseStep::release);
        break;
    }
    EXPECT_EQ(f.Image1.picture(), step.shown_after(f).picture()) << "step " << step_number;
    EXPECT_EQ(window.screen.repainted_picture, step.shown_after(f).picture()) << "step " << step_number;
  }
  EXPECT_EQ(window.api->fetched, GetParam().pages_fetched);
  // In DoubleClickIsOneClick the release after the double press must not open the save dialog, so
  // it does not count as a second click.
  EXPECT_TRUE(window.screen.proposed_file_names.empty()) << "no save dialog";
}

constexpr auto left = MouseButton::left;
constexpr auto right = MouseButton::right;
constexpr auto middle = MouseButton::middle;

// A right release outside leaves the pressed picture, unlike a left one. A right press and release
// while the left button is held change the picture, yet the later left release still runs.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MouseSequence,
    ::testing::Values(
        MouseCase{
            "LeftClick", {{MouseStep::press, left, start_pressed}, {MouseStep::release, left, save_released}}, {0}},
        MouseCase{"DoubleClickIsOneClick",
                  {{MouseStep::press, left, start_pressed},
                   {MouseStep::release, left, save_released},
                   {MouseStep::double_press, left, save_pressed},
                   {MouseStep::release, left, save_released}},
                  {0}},
        MouseCase{"ReleaseOutsideStartsNothing",
                  {{MouseStep::press, left, start_pressed}, {MouseStep::release_outside, left, start_released}},
                  {}},
        MouseCase{
            "RightButton", {{MouseStep::press, right, start_pressed}, {MouseStep::release, right, start_released}}, {}},
        MouseCase{"MiddleButton",
                  {{MouseStep::press, middle, start_pressed}, {MouseStep::release, middle, start_released}},
                  {}},
        MouseCase{"RightDoubleClick",
                  {{MouseStep::press, right, start_pressed},
                   {MouseStep::release, right, start_released},
                   {MouseStep::double_press, right, start_pressed},
                   {MouseStep::release, right, start_released}},
                  {}},
        MouseCase{"RightReleaseOutsideLeavesThePressedPicture",
                  {{MouseStep::press, right, start_pressed}, {MouseStep::release_outside, right, start_pressed}},
                  {}},
        MouseCase{"LeftReleaseWithoutAPressOnTheButton", {{MouseStep::release, left, start_released}}, {}},
        MouseCase{"RightPressWhileTheLeftIsHeld",
                  {{MouseStep::press, left, start_pressed},
                   {MouseStep::press, right, start_pressed},
                   {MouseStep::release, right, start_released},
                   {MouseStep::release, left, save_released}},
                  {0}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MouseSequence, LostCaptureDisarmsTheClick) {
  FormFixture window;
  window.type_input(u"club1");
  window.api->answers[0] = members_page(2, 1, 2);
  window.form->picture_button_pressed(left, false);
  // Once capture is lost, the later left release starts no fetch and shows the released start
  // picture.
  window.form->picture_button_capture_lost();
  window.form->picture_button_released(left, true);
  EXPECT_TRUE(window.api->fetched.empty());
  EXPECT_EQ(window.form->Image1.picture(), window.form->Image3.picture());
}

TEST(SaveMode, IsEnteredInTheRunsOrder) {
  FormFixture window;
  window.complete_run();
  auto& notices = window.screen.notices;
  // Searches backwards for the last hint change, where save mode is entered, and keeps every
  // notice from there on.
  const auto hint = std::find(notices.rbegin(), notices.rend(), "Image1 hint");
  ASSERT_NE(hint, notices.rend());
  // hint.base() - 1 turns the reverse iterator into the forward position of the found notice
  // itself.
  const std::vector<std::string> from_hint(hint.base() - 1, notices.end());
  // The switch, the end of the run, then the release step's own copy and repaint.
  EXPECT_EQ(from_hint,
            (std::vector<std::string>{"Image1 hint", "Image1 picture", "Image1 bounds", "Image1 repaint",
                                      "Image1 visible", "Image1 picture", "Image1 bounds", "Image1 repaint"}));
}

TEST(Running, HidesTheButtonShowingStartPressedBeforeEventsAreFirstProcessed) {
  FormFixture window;
  window.type_input(u"club1");
  window.api->answers[0] = members_page(2, 1, 2);
  const TForm1& f = *window.form;
  bool seen = false;
  // This runs the first time the window processes events during the run. By then the input, label
  // and button are hidden and Memo3 is shown. The button still holds the pressed start picture,
  // tag 1 and the start hint.
  window.screen.pending_events.push_back([&] {
    seen = true;
    EXPECT_FALSE(f.Image1.visible());
    EXPECT_FALSE(f.Edit1.visible());
    EXPECT_FALSE(f.Label1.visible());
    EXPECT_TRUE(f.Memo3.visible());
    EXPECT_EQ(f.Image1.picture(), f.Image2.picture());
    EXPECT_EQ(f.Image1.tag(), 1);
    EXPECT_EQ(quorix::utf8_from_utf16(f.Image1.hint()), start_hint);
  });
  window.left_click();
  // seen shows that the window processed events during the run; without it, the checks in the
  // event could pass by never running.
  EXPECT_TRUE(seen);
}

}  // namespace
