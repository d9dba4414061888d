#pragma once
// A main window on the headless back end, ready to start runs, with checks
// of its arrangements.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/window/form/form_fixture.h"
#include "text/utf16.h"

namespace quorix {

inline void PrintTo(const HeadlessBackEnd::Wait& wait, std::ostream* out) {
  *out << wait.duration.count() << " ms" << (wait.reason == RunWait::retry ? " before a retry" : " of pace")
       << (wait.scope == EventScope::all ? " handling events" : " handling no input");
}

namespace test_support {

inline const char* const wrong_reference = "Введена неправильная ссылка или ID группы";

// The log panel's lines as UTF-8, without the empty text after the last CR LF.
inline std::vector<std::string> log_lines(const TForm1& form) {
  const std::string text = utf8_from_utf16(form.Memo3.text());
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class RunFixture : public FormFixture {
 protected:
  void start(const std::u16string& reference) {
    type_input(reference);
    form->handle_event([&] { form->Button1Click(); });
  }
  // Start: prompt, input line and picture button in start mode; log hidden.
  void expect_start_arrangement() const {
    EXPECT_TRUE(form->Label1.visible());
    EXPECT_TRUE(form->Edit1.visible());
    EXPECT_TRUE(form->Image1.visible());
    EXPECT_EQ(form->Image1.tag(), 1);
    EXPECT_FALSE(form->Memo3.visible());
  }
  // Running: the log panel over the whole upper area, nothing else in view.
  void expect_running_arrangement() const {
    EXPECT_FALSE(form->Label1.visible());
    EXPECT_FALSE(form->Edit1.visible());
    EXPECT_FALSE(form->Image1.visible());
    EXPECT_EQ(form->Image1.tag(), 1);
    EXPECT_TRUE(form->Memo3.visible());
    EXPECT_EQ(form->Memo3.bounds(), (Bounds{2, 2, 278, 106}));
  }
  // A later page failed: the log above the button, which goes on from it.
  void expect_stopped_at_a_page_arrangement() const {
    EXPECT_FALSE(form->Label1.visible());
    EXPECT_FALSE(form->Edit1.visible());
    EXPECT_TRUE(form->Image1.visible());
    EXPECT_EQ(form->Image1.tag(), 1);
    EXPECT_EQ(form->Image1.picture(), form->Image3.picture());
    EXPECT_EQ(utf8_from_utf16(form->Image1.hint()), "Продолжить извлечение с места сбоя");
    EXPECT_TRUE(form->Memo3.visible());
    EXPECT_EQ(form->Memo3.bounds(), (Bounds{2, 2, 278, 50}));
  }
  void expect_result_ready_arrangement() const {
    EXPECT_FALSE(form->Label1.visible());
    EXPECT_FALSE(form->Edit1.visible());
    EXPECT_TRUE(form->Image1.visible());
    EXPECT_EQ(form->Image1.tag(), 2);
    EXPECT_TRUE(form->Memo3.visible());
    EXPECT_EQ(form->Memo3.bounds(), (Bounds{2, 2, 278, 50}));
  }
};

}  // namespace test_support
}  // namespace quorix
