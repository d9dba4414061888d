/*
 * Tests the form's text controls. Memo::append_line adds CR LF only where the text lacks a break.
 * LineList counts only the CR LF pairs appended since its last clear and takes back a write that
 * throws. The response memo must return every byte it is given. The input line is read as ANSI
 * code page bytes. set_visible changes only the control it names.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "form_fixture.h"
#include "platform/ansi_code_page.h"
#include "window/form/controls.h"

namespace {

using quorix::Bounds;

struct AppendCase {
  const char* what;
  std::u16string before;
  std::u16string line;
  std::u16string after;
};

void PrintTo(const AppendCase& c, std::ostream* out) { *out << c.what; }

class LogPanelAppend : public ::testing::TestWithParam<AppendCase> {};

// The cases show the rule: if the text is empty or ends in CR LF, the line goes in followed by CR
// LF; otherwise CR LF goes first and nothing follows.
TEST_P(LogPanelAppend, StartsANewLineWhereNeeded) {
  quorix::Memo memo(Bounds{}, true);
  memo.take_user_text(GetParam().before);
  memo.append_line(GetParam().line);
  EXPECT_EQ(memo.text(), GetParam().after) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LogPanelAppend,
    ::testing::Values(AppendCase{"empty box", u"", u"one", u"one\r\n"},
                      AppendCase{"after a line break", u"one\r\n", u"two", u"one\r\ntwo\r\n"},
                      AppendCase{"typed text without a line break", u"one\r\ntyped", u"two", u"one\r\ntyped\r\ntwo"},
                      AppendCase{"a lone LF is no line break", u"typed\n", u"two", u"typed\n\r\ntwo"},
                      AppendCase{"empty line", u"one\r\n", u"", u"one\r\n\r\n"},
                      AppendCase{"Cyrillic", u"", u"Извлечено 5 ID из 5", u"Извлечено 5 ID из 5\r\n"}));

// After "typed" the text ends in "two" with no break, so the next line is again preceded by CR LF.
TEST(LogPanelAppend, NextAppendAfterTheUnbrokenCaseAlsoStartsANewLine) {
  quorix::Memo memo(Bounds{}, true);
  memo.take_user_text(u"typed");
  memo.append_line(u"two");
  memo.append_line(u"three");
  EXPECT_EQ(memo.text(), u"typed\r\ntwo\r\nthree");
}

struct CountCase {
  const char* what;
  std::vector<std::string> lines;
  int count;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.what; }

// Appends `lines` to the list's own text, for the list to count.
void append(quorix::LineList& list, std::string_view lines) {
  // The callback writes straight into the list's text buffer and returns an empty optional.
  list.append_lines(lines.size(), [&](std::string& text) {
    text.append(lines);
    return std::optional<std::size_t>();
  });
}

class ResultListCount : public ::testing::TestWithParam<CountCase> {};

// clear drops both the text and the count, so the left-over line must not be counted.
TEST_P(ResultListCount, CountsTheLinesAppendedSinceTheLastClear) {
  quorix::LineList list(Bounds{216, 280, 297, 465}, false);
  append(list, "left over from before;\r\n");
  list.clear();
  std::string expected_text;
  for (const auto& line : GetParam().lines) {
    append(list, line + "\r\n");
    expected_text += line + "\r\n";
  }
  EXPECT_EQ(list.line_count(), GetParam().count) << GetParam().what;
  EXPECT_EQ(list.text(), expected_text);
}

// The whole block goes in as one write, and each CR LF in it must still count, plus 1 for
// "before;".
TEST_P(ResultListCount, CountsTheLinesOfOneBlock) {
  quorix::LineList list(Bounds{216, 280, 297, 465}, false);
  append(list, "before;\r\n");
  std::string block;
  for (const auto& line : GetParam().lines) block += line + "\r\n";
  append(list, block);
  EXPECT_EQ(list.line_count(), 1 + GetParam().count) << GetParam().what;
  EXPECT_EQ(list.text(), "before;\r\n" + block);
}

// Only CR LF pairs count. "\na\r" + "\r\n", "\r" + "\r\n" and "\n" + "\r\n" each hold one pair,
// which gives 3. Width never adds lines.
INSTANTIATE_TEST_SUITE_P(Lists, ResultListCount,
                         ::testing::Values(CountCase{"none", {}, 0}, CountCase{"one", {"1;Ann;Lee;"}, 1},
                                           CountCase{"lines far wider than the box",
                                                     {std::string(5000, 'x') + ";", "2;" + std::string(70000, 'y')},
                                                     2},
                                           CountCase{"empty lines count", {"", "", ""}, 3},
                                           CountCase{"a CR LF inside a line makes two", {"a\r\nb"}, 2},
                                           CountCase{"a lone CR or LF makes none", {"\na\r", "\r", "\n"}, 3}));

// Lines whose writing fails half-way leave the list as it was: a page that
// fails and is asked again must not leave half its lines.
TEST(ResultListAppend, LinesOfAFailedWriteAreTakenBack) {
  // The callback writes one full line and part of another before throwing, so none of that text
  // may remain.
  quorix::LineList list(Bounds{}, false);
  append(list, "1;Ann;Lee;\r\n");
  EXPECT_THROW(list.append_lines(100,
                                 [](std::string& text) -> std::optional<std::size_t> {
                                   text.append("2;Bob;Ray;\r\n3;Cy;");
                                   throw std::runtime_error("cut");
                                 }),
               std::runtime_error);
  EXPECT_EQ(list.text(), "1;Ann;Lee;\r\n");
  EXPECT_EQ(list.line_count(), 1);
  // After the rollback, appending works as before and the count continues from 1.
  append(list, "2;Bob;Ray;\r\n");
  EXPECT_EQ(list.text(), "1;Ann;Lee;\r\n2;Bob;Ray;\r\n");
  EXPECT_EQ(list.line_count(), 2);
}

// Bytes 1 to 255 are followed by mixed line breaks and 100000 more characters. They must come back
// unchanged, with no line-break conversion and no length cap.
TEST(ResponseBuffer, GivesBackEveryByteAsSet) {
  quorix::test_support::FormFixture window;
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  bytes += "\r\n\n\r" + std::string(100000, 'w');
  window.form->set_response_text(bytes);
  EXPECT_EQ(window.form->Memo1.text(), bytes);
}

TEST(InputLine, IsReadAsAnsiBytes) {
  // The test is skipped where the ANSI code page does not encode this letter as the byte the
  // expected value assumes.
  if (quorix::to_ansi(u"к") != "\xEA") GTEST_SKIP() << "needs the code page 1251";
  quorix::test_support::FormFixture window;
  window.type_input(u"vk.com/клуб");
  EXPECT_EQ(window.form->read_input(), "vk.com/\xEA\xEB\xF3\xE1");
}

struct VisibilityCase {
  quorix::RunControl control;
  quorix::Control& (*shown)(TForm1&);
};

void PrintTo(const VisibilityCase& c, std::ostream* out) {
  switch (c.control) {
    case quorix::RunControl::log_panel:
      *out << "LogPanel";
      break;
    case quorix::RunControl::input_line:
      *out << "InputLine";
      break;
    case quorix::RunControl::prompt:
      *out << "Prompt";
      break;
    case quorix::RunControl::picture_button:
      *out << "PictureButton";
      break;
  }
}

class RunControlVisibility : public ::testing::TestWithParam<VisibilityCase> {};

TEST_P(RunControlVisibility, ShowsAndHidesTheNamedControlOnly) {
  quorix::test_support::FormFixture window;
  TForm1& form = *window.form;
  // Memo1 is in the list, though no RunControl names it, so every case also checks that it stays
  // untouched.
  const std::vector<quorix::Control*> all = {&form.Label1, &form.Image1, &form.Edit1, &form.Memo1, &form.Memo3};
  // Each control is shown and then hidden. Each pass compares every other control with its state
  // just before the call.
  for (const bool visible : {true, false}) {
    std::vector<bool> before;
    for (auto* control : all) before.push_back(control->visible());
    form.set_visible(GetParam().control, visible);
    for (std::size_t i = 0; i < all.size(); ++i) {
      // Controls are matched by address.
      const bool named = all[i] == &GetParam().shown(form);
      EXPECT_EQ(all[i]->visible(), named ? visible : before[i]) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, RunControlVisibility,
    ::testing::Values(
        VisibilityCase{quorix::RunControl::log_panel, [](TForm1& f) -> quorix::Control& { return f.Memo3; }},
        VisibilityCase{quorix::RunControl::input_line, [](TForm1& f) -> quorix::Control& { return f.Edit1; }},
        VisibilityCase{quorix::RunControl::prompt, [](TForm1& f) -> quorix::Control& { return f.Label1; }},
        VisibilityCase{quorix::RunControl::picture_button, [](TForm1& f) -> quorix::Control& { return f.Image1; }}));

}  // namespace
