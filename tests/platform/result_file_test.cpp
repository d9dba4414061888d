#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/result_file.h"

namespace fs = std::filesystem;

namespace {

class ResultFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quorix-result-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

TEST_F(ResultFileTest, WritesExactlyTheBytesGiven) {
  const std::string bytes = "1;\xC0\xED\xED\xE0;B;\r\n2;X;Y;Z;\r\n";
  quorix::write_result_file(path("a.csv"), bytes);
  EXPECT_EQ(read(path("a.csv")), bytes);
}

TEST_F(ResultFileTest, EmptyListGivesEmptyFile) {
  quorix::write_result_file(path("empty.csv"), "");
  EXPECT_TRUE(fs::exists(path("empty.csv")));
  EXPECT_EQ(fs::file_size(path("empty.csv")), 0u);
}

TEST_F(ResultFileTest, ReplacesLongerFileWithoutTail) {
  std::ofstream(path("old.csv"), std::ios::binary) << std::string(5000, 'x');
  quorix::write_result_file(path("old.csv"), "7;A;B;\r\n");
  EXPECT_EQ(read(path("old.csv")), "7;A;B;\r\n");
}

}  // namespace
