/*
 * Exercises write_result_file, which writes the given bytes to a file named by a UTF-16 path and
 * reports failure by throwing WideError or std::runtime_error. Each test gets its own empty
 * temporary folder from the fixture, writes through the write helper and reads the file back byte
 * for byte. failure_of turns either exception into UTF-16 text for comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/result_file.h"
#include "platform/wide_error.h"

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace fs = std::filesystem;

namespace {

class ResultFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A test name can hold slashes, which would make nested folders; removing the folder first
    // clears whatever an earlier run left there.
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = fs::temp_directory_path() / ("quorix-result-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path path(const std::u16string& name) const { return dir_ / name; }
  static void write(const fs::path& file, std::string_view bytes) {
    quorix::write_result_file(file.u16string(), bytes);
  }

  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The failure's whole text: a path the ANSI code page lacks stays as it is.
  static std::u16string failure_of(const std::u16string& file, const std::string& bytes) {
    try {
      quorix::write_result_file(file, bytes);
    } catch (const quorix::WideError& e) {
      return e.text();
    } catch (const std::runtime_error& e) {
      // A narrow message is widened byte by byte, so only its ASCII text compares as written.
      return std::u16string(e.what(), e.what() + std::strlen(e.what()));
    }
    return u"";
  }

  fs::path dir_;
};

TEST_F(ResultFileTest, WritesExactlyTheBytesGiven) {
  // A text-mode write on Windows would turn each LF into CR LF, so getting these exact bytes back
  // shows a binary write.
  const std::string bytes = "1;\xC0\xED\xED\xE0;B;\r\n2;X;Y;Z;\r\n";
  write(path(u"a.csv"), bytes);
  EXPECT_EQ(read(path(u"a.csv")), bytes);
}

TEST_F(ResultFileTest, EmptyListGivesEmptyFile) {
  write(path(u"empty.csv"), "");
  EXPECT_TRUE(fs::exists(path(u"empty.csv")));
  EXPECT_EQ(fs::file_size(path(u"empty.csv")), 0u);
}

TEST_F(ResultFileTest, ReplacesLongerFileWithoutTail) {
  // The 5000-byte file must be truncated and not overwritten in place, or its tail would follow
  // the new 8 bytes.
  std::ofstream(path(u"old.csv"), std::ios::binary) << std::string(5000, 'x');
  write(path(u"old.csv"), "7;A;B;\r\n");
  EXPECT_EQ(read(path(u"old.csv")), "7;A;B;\r\n");
}

// Characters outside the Russian and the Western code pages alike.
constexpr char16_t foreign_name[] = u"Папка Ελληνικά 中文 😀";

TEST_F(ResultFileTest, NameTheCodePageLacksIsWrittenExactlyThere) {
  fs::create_directories(dir_ / foreign_name);
  const fs::path file = dir_ / foreign_name / u"участники.csv";
  write(file, "1;A;B;\r\n");
  EXPECT_EQ(read(file), "1;A;B;\r\n");
  // One entry in each folder shows the path was used as given, with no second file under a
  // converted name.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / foreign_name), fs::directory_iterator()), 1);
}

// The create error names the path as the user chose it, whatever it holds.
TEST_F(ResultFileTest, MissingFolderTheCodePageLacksIsNamedUnchanged) {
  const fs::path file = dir_ / foreign_name / u"missing" / u"x.csv";
  const std::u16string message = failure_of(file.u16string(), "1;A;B;\r\n");
  const std::u16string start = u"Cannot create file \"" + fs::absolute(file).u16string() + u"\". ";
  ASSERT_EQ(message.substr(0, start.size()), start);
  const std::u16string text = message.substr(start.size());
  ASSERT_FALSE(text.empty());
  // After the fixed start comes the system's own text, which must arrive with its final period and
  // trailing blanks or line breaks trimmed.
  EXPECT_NE(text.back(), u'.');
  EXPECT_GT(text.back(), u' ');
}

#ifndef _WIN32
// A write the system cuts short, as under a file-size limit, fails as a full
// disk does: the file would lack its last members without a word.
TEST_F(ResultFileTest, ShortWriteIsAStreamWriteError) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = 1000;
  // Ignoring SIGXFSZ lets a write past the limit come back short instead of ending the process.
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::u16string failure = failure_of(path(u"short.csv").u16string(), std::string(5000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, handler);
  EXPECT_EQ(failure, u"Stream write error");
  // A size of exactly 1000 confirms the system really cut the write, so the failure text checked
  // above is the short-write one.
  EXPECT_EQ(fs::file_size(path(u"short.csv")), 1000u) << "the write was not short";
}
#endif

}  // namespace
