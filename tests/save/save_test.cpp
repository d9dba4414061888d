// The save as the user meets it: each way it can end, the window it leaves
// and the file on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/held_file.h"
#include "tests/window/form/form_fixture.h"
#include "text/utf16.h"

namespace {

namespace fs = std::filesystem;
using quorix::test_support::FormFixture;
using quorix::test_support::HeldFile;
using quorix::test_support::members_page;

// The result list that FormFixture::complete_run leaves.
constexpr const char* result_list = "1;Ann;Lee;\r\n2;Ann;Lee;\r\n";

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of the running test's own, empty at the start.
fs::path fresh_folder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("quorix-save-") + test->name();
  std::replace(name.begin(), name.end(), '/', '-');
  const fs::path dir = fs::temp_directory_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void save(FormFixture& window) {
  window.form->handle_event([&] { window.form->Button2Click(); });
}

// The log panel's last `n` lines, each with its CR LF.
std::string last_log_lines(const FormFixture& window, int n) {
  const std::string text = quorix::utf8_from_utf16(window.form->Memo3.text());
  std::size_t at = text.size();
  for (int i = 0; i <= n && at != std::string::npos; ++i) at = at == 0 ? std::string::npos : text.rfind("\r\n", at - 1);
  return at == std::string::npos ? text : text.substr(at + 2);
}

// Finished: the closing lines logged, the log panel full height, the picture
// button hidden and back in start mode.
void expect_finished(const FormFixture& window) {
  EXPECT_EQ(last_log_lines(window, 2), "Результаты сохранены!\r\nРабота програмы окончена.\r\n");
  EXPECT_FALSE(window.form->Image1.visible());
  EXPECT_EQ(window.form->Image1.tag(), 1);
  EXPECT_TRUE(window.form->Memo3.visible());
  EXPECT_EQ(window.form->Memo3.bounds().height, 106);
}

// Result ready, as before the save: nothing logged, the button in save mode.
void expect_save_mode_kept(const FormFixture& window, const std::u16string& log_before) {
  EXPECT_EQ(window.form->Memo3.text(), log_before);
  EXPECT_TRUE(window.form->Image1.visible());
  EXPECT_EQ(window.form->Image1.tag(), 2);
  EXPECT_EQ(window.form->Memo3.bounds().height, 50);
}

// Cannot create file "<full path>". <system text>. — the system's text
// without its own trailing blanks and dots, then the report's full stop.
void expect_create_error(const std::string& report, const std::u16string& path) {
  const std::string start =
      "Cannot create file \"" + quorix::utf8_from_utf16(fs::absolute(fs::path(path)).u16string()) + "\". ";
  ASSERT_TRUE(report.starts_with(start)) << report;
  const std::string system_text = report.substr(start.size());
  ASSERT_GE(system_text.size(), 2u) << report;
  EXPECT_EQ(system_text.back(), '.') << report;
  const auto before_stop = static_cast<unsigned char>(system_text[system_text.size() - 2]);
  EXPECT_GT(before_stop, ' ') << report;
  EXPECT_NE(before_stop, '.') << report;
}

std::u16string disk_full_path() {
#ifdef _WIN32
  return u"Z:\\dev\\full";  // Wine's view of the Linux device
#else
  return u"/dev/full";
#endif
}

// What the user picks in the dialog, readied by the case.
struct Place {
  fs::path dir;                    // empty, the test's own
  std::unique_ptr<HeldFile> held;  // another program's handle, when the case makes one
};

enum class Ending { cancelled, written, create_error, write_error };

struct SaveCase {
  const char* name;
  // Readies the place and gives the path picked; nothing when the user cancels.
  std::optional<std::u16string> (*pick)(Place&);
  Ending ending;
  // The picked file's bytes afterwards, where the case can read them.
  std::optional<std::string> file_after;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class SaveOutcome : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveOutcome, LeavesTheWindowAndTheFileAsItsEndingSays) {
  const SaveCase& c = GetParam();
  FormFixture window;
  window.complete_run();
  ASSERT_EQ(window.form->Image1.tag(), 2);
  Place place{fresh_folder(), nullptr};
  const std::optional<std::u16string> path = c.pick(place);
  window.screen.save_dialog_answers.push_back(path);
  const std::u16string log_before = window.form->Memo3.text();

  save(window);
  place.held.reset();

  switch (c.ending) {
    case Ending::written:
      EXPECT_TRUE(window.screen.error_reports.empty());
      expect_finished(window);
      break;
    case Ending::cancelled:
      EXPECT_TRUE(window.screen.error_reports.empty());
      expect_save_mode_kept(window, log_before);
      break;
    case Ending::create_error:
      ASSERT_EQ(window.screen.error_reports.size(), 1u);
      expect_create_error(window.screen.error_reports[0], *path);
      expect_save_mode_kept(window, log_before);
      break;
    case Ending::write_error:
      EXPECT_EQ(window.screen.error_reports, std::vector<std::string>{"Stream write error."});
      expect_save_mode_kept(window, log_before);
      break;
  }
  if (c.file_after) {
    EXPECT_EQ(read(fs::path(*path)), *c.file_after);
  }
  EXPECT_EQ(window.form->SaveDialog1.file_name, path.value_or(u""));

  if (c.ending == Ending::written) return;
  // The save is still on offer however often it is cancelled, and the dialog
  // proposes the path picked last.
  const fs::path later = place.dir / "later.csv";
  window.screen.save_dialog_answers = {std::nullopt, std::nullopt, later.u16string()};
  for (int i = 0; i < 3; ++i) save(window);
  EXPECT_EQ(window.screen.proposed_file_names,
            (std::vector<std::u16string>{u"", path.value_or(u""), path.value_or(u""), path.value_or(u"")}));
  EXPECT_EQ(read(later), result_list);
  EXPECT_EQ(window.screen.error_reports.size(), c.ending == Ending::cancelled ? 0u : 1u);
  expect_finished(window);
  fs::remove_all(place.dir);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SaveOutcome,
    ::testing::Values(
        SaveCase{"Cancelled", [](Place&) -> std::optional<std::u16string> { return std::nullopt; }, Ending::cancelled,
                 std::nullopt},
        SaveCase{"NewFile",
                 [](Place& p) -> std::optional<std::u16string> { return (p.dir / "members.csv").u16string(); },
                 Ending::written, result_list},
        // Names the ANSI code page cannot spell: the file lands exactly there.
        SaveCase{"FolderTheCodePageLacks",
                 [](Place& p) -> std::optional<std::u16string> {
                   const fs::path folder = p.dir / u"Папка Ελληνικά 中文 😀";
                   fs::create_directories(folder);
                   return (folder / u"участники.csv").u16string();
                 },
                 Ending::written, result_list},
        SaveCase{"LongerFileReplacedWithoutItsTail",
                 [](Place& p) -> std::optional<std::u16string> {
                   const fs::path file = p.dir / "old.csv";
                   std::ofstream(file, std::ios::binary) << std::string(5000, 'x');
                   return file.u16string();
                 },
                 Ending::written, result_list},
        // A relative path: the message names the file by its full path.
        SaveCase{"MissingFolder",
                 [](Place&) -> std::optional<std::u16string> { return u"quorix-no-such-folder/members.csv"; },
                 Ending::create_error, std::nullopt},
        SaveCase{"FileHeldByAnotherProgram",
                 [](Place& p) -> std::optional<std::u16string> {
                   const fs::path file = p.dir / "held.csv";
                   std::ofstream(file, std::ios::binary) << "keep";
                   p.held = std::make_unique<HeldFile>(file.string());
                   return file.u16string();
                 },
                 Ending::create_error, "keep"},
        SaveCase{"DiskFull", [](Place&) -> std::optional<std::u16string> { return disk_full_path(); },
                 Ending::write_error, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SavedFile, HoldsTheResultListByteForByte) {
  FormFixture window;
  window.type_input(u"42");
  window.api->answers[0] = R"({"response":{"count":2,"items":[{"uid":1,"first_name":"\u0410","last_name":"X;Y"},)"
                           "{\"uid\":2,\"first_name\":\"\xD0\x90\xD0\xBD\",\"last_name\":\"O\\\"Neil\"}]}}";
  window.form->handle_event([&] { window.form->Button1Click(); });
  const fs::path file = fresh_folder() / "members.csv";
  window.screen.save_dialog_answers.push_back(file.u16string());
  save(window);
  EXPECT_TRUE(window.screen.error_reports.empty());
  expect_finished(window);
  EXPECT_EQ(read(file), window.form->Memo2.text());
  EXPECT_EQ(read(file), "1;\\u0410;X;Y;\r\n2;\xC0\xED;O\\\"Neil;\r\n");
  fs::remove_all(file.parent_path());
}

TEST(SavedFile, IsEmptyForAnEmptyResultList) {
  FormFixture window;
  window.type_input(u"42");
  window.api->answers[0] = members_page(0, 1, 0);
  window.form->handle_event([&] { window.form->Button1Click(); });
  const fs::path file = fresh_folder() / "empty.csv";
  window.screen.save_dialog_answers.push_back(file.u16string());
  save(window);
  EXPECT_TRUE(window.screen.error_reports.empty());
  expect_finished(window);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 0u);
  fs::remove_all(file.parent_path());
}

}  // namespace
