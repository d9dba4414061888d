/*
 * These tests cover the form's save step. Each test finishes a run through the fixture with a
 * scripted API answer and queues answers for the save dialog. It then presses the save button and
 * checks the file on disk, the error reports and the window left behind. SetUp gives every test
 * its own empty temp folder, and TearDown removes it. Image1's tag is 2 after a finished run and 1
 * once the save completes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/window/form_fixture.h"
#include "window/utf16.h"

namespace {

namespace fs = std::filesystem;
using quorix::testing::FormFixture;
using quorix::testing::members_page;

class SaveTest : public ::testing::Test, protected FormFixture {
 protected:
  void SetUp() override {
    // The folder is named after the running test so tests never share files, and remove_all first
    // clears anything an earlier aborted run left there.
    dir = fs::temp_directory_path() /
          ("quorix-save-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void finish_run(std::string page) {
    api->answers[0] = std::move(page);
    type_input(u"42");
    // Button1 starts the run, and the page placed in answers[0] becomes the API's first reply.
    form->handle_event([&] { form->Button1Click(); });
    ASSERT_EQ(form->Image1.tag(), 2);
  }
  void save() { form->handle_event([&] { form->Button2Click(); }); }
  // The loop steps back one CR LF more than n. For "a\r\nb\r\nc\r\n" with n=2, at goes 7, 4, 1,
  // and substr(3) gives "b\r\nc\r\n". With too few line breaks it returns the whole text, and the
  // at==0 check keeps at-1 from wrapping.
  std::string last_log_lines(int n) const {
    const std::string text = quorix::utf8_from_utf16(form->Memo3.text());
    std::size_t at = text.size();
    for (int i = 0; i <= n && at != std::string::npos; ++i) at = at == 0 ? std::string::npos : text.rfind("\r\n", at - 1);
    return at == std::string::npos ? text : text.substr(at + 2);
  }
  static std::string read(const fs::path& file) {
    // Binary mode returns the CR LF pairs exactly as written.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir;
};

TEST_F(SaveTest, WritesTheResultListAndFinishes) {
  finish_run(R"({"response":{"count":2,"items":[{"uid":1,"first_name":"\u0410","last_name":"X;Y"},)"
             "{\"uid\":2,\"first_name\":\"\xD0\x90\xD0\xBD\",\"last_name\":\"O\\\"Neil\"}]}}");
  const fs::path file = dir / "members.csv";
  screen.save_dialog_answers.push_back(file.u16string());
  save();
  EXPECT_TRUE(screen.error_reports.empty());
  EXPECT_EQ(read(file), form->Memo2.text());
  // The escape and the quote's backslash reach the file unchanged, and the semicolon inside a name
  // is not quoted. Each row ends with a separator and CR LF.
  EXPECT_EQ(read(file), "1;\\u0410;X;Y;\r\n2;\xC0\xED;O\\\"Neil;\r\n");
  EXPECT_EQ(last_log_lines(2), "Результаты сохранены!\r\nРабота програмы окончена.\r\n");
  EXPECT_FALSE(form->Image1.visible());
  EXPECT_EQ(form->Image1.tag(), 1);
  // The log panel grows from 50 to 106 once the run is finished.
  EXPECT_EQ(form->Memo3.bounds().height, 106);
  EXPECT_TRUE(form->Memo3.visible());
}

TEST_F(SaveTest, EmptyResultListGivesEmptyFile) {
  // A page with no members gives an empty result list, yet the save still creates the file.
  finish_run(members_page(0, 1, 0));
  const fs::path file = dir / "empty.csv";
  screen.save_dialog_answers.push_back(file.u16string());
  save();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 0u);
  EXPECT_FALSE(form->Image1.visible());
}

TEST_F(SaveTest, CancelChangesNothingAndTheSaveCanFollow) {
  finish_run(members_page(1, 1, 1));
  const std::u16string log_before = form->Memo3.text();
  for (int i = 0; i < 3; ++i) {
    // A nullopt answer is the user cancelling the dialog.
    screen.save_dialog_answers.push_back(std::nullopt);
    save();
  }
  EXPECT_EQ(form->Memo3.text(), log_before);
  EXPECT_EQ(form->Image1.tag(), 2);
  EXPECT_TRUE(form->Image1.visible());
  EXPECT_EQ(form->Memo3.bounds().height, 50);
  screen.save_dialog_answers.push_back((dir / "later.csv").u16string());
  save();
  EXPECT_EQ(read(dir / "later.csv"), "1;Ann;Lee;\r\n");
}

TEST_F(SaveTest, FailedCreateKeepsSaveModeAndTheRetryProposesThePath) {
  finish_run(members_page(1, 1, 1));
  // The folder "missing" is never created, so creating the file fails.
  const fs::path file = dir / "missing" / "x.csv";
  screen.save_dialog_answers.push_back(file.u16string());
  save();
  ASSERT_EQ(screen.error_reports.size(), 1u);
  const std::string path = quorix::utf8_from_utf16(file.u16string());
  EXPECT_TRUE(screen.error_reports[0].starts_with("Cannot create file \"" + path + "\". ")) << screen.error_reports[0];
  // The report ends with a full stop after the system's text.
  EXPECT_EQ(screen.error_reports[0].back(), '.');
  EXPECT_EQ(form->Image1.tag(), 2);
  EXPECT_TRUE(form->Image1.visible());
  EXPECT_EQ(form->Memo3.bounds().height, 50);
  // The last log line is still the extraction message, so a failed save logs nothing.
  EXPECT_EQ(last_log_lines(1), "Извлечение завершено, можно сохранить результат\r\n");

  screen.save_dialog_answers.push_back(std::nullopt);
  save();
  ASSERT_EQ(screen.proposed_file_names.size(), 2u);
  // The second dialog is offered the path that failed, not an empty name.
  EXPECT_EQ(screen.proposed_file_names[1], file.u16string());
}

// A name the ANSI code page cannot spell: the file lands exactly there.
TEST_F(SaveTest, WritesIntoAFolderWhoseNameTheCodePageLacks) {
  finish_run(members_page(1, 1, 1));
  const fs::path folder = dir / u"Папка Ελληνικά 中文 😀";
  fs::create_directories(folder);
  const fs::path file = folder / u"участники.csv";
  screen.save_dialog_answers.push_back(file.u16string());
  save();
  EXPECT_TRUE(screen.error_reports.empty());
  EXPECT_EQ(read(file), "1;Ann;Lee;\r\n");
  // dir must hold only the new folder, so no file was written beside it under a mangled name.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "something written beside it";
  EXPECT_FALSE(form->Image1.visible());
}

}  // namespace
