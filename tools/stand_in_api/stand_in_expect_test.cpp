// The result file the stand-in says a run must end with, for the end-to-end
// tests to compare: exactly the members of the pages a run takes, and no
// file when no run can end with one.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string run_expect(const std::string& group_id, int* exit_code, int code_page = 1251) {
  const auto command = std::string(STAND_IN_API) + " --expect '" + group_id + "' --code-page " +
                       std::to_string(code_page) + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  *exit_code = WEXITSTATUS(::pclose(pipe));
  return out;
}

TEST(StandInExpect, SmallGroupGivesTheExactWindows1251File) {
  int exit_code = -1;
  EXPECT_EQ(run_expect("10", &exit_code),
            "100000;\xC8\xE2\xE0\xED;\xC8\xE2\xE0\xED\xEE\xE2;\r\n"
            "100001;\xD8\xEE\xED;O\\\"\xCD\xE8\xEB;\r\n"
            "100002;\xC3\xEB\xE5\xE1;\xCF\xE5\xF2\xF0\xEE\xE2\\\\;\r\n"
            "100003;\xC6\xE0\xED;\xCF\xEE\xEB\xFC;\xC4\xFE\xEF\xEE\xED;\r\n"
            "100004;\xC0\xEB\xE8\xED\xE0;\xD1\xEC\xE8\xF0\xED\xEE\xE2\xE0??;\r\n"
            "100005;?\xC8\xFF?;\xCA\xE8\xEC??;\r\n"
            "100006;\xCA\xEE\xF2;\xCA\xEE\xF2?},{?uid?:1,?first_name?:?\xCB\xEE\xE6\xED\xFB\xE9?,?last_name?:?"
            "\xD7\xEB\xE5\xED;\r\n"
            "100007;?;?;\r\n"
            "100008;?;?;\r\n"
            "100009;\xD2\xE0\xF2\xFC\xFF\xED\xE0;\xCB\xE5\xE1\xE5\xE4\xE5\xE2\xE0;\r\n");
  EXPECT_EQ(exit_code, 0);
}

// The names whose last character's second byte is "\\" keep it in their own
// code page; the fullwidth quote and backslash are characters of these.
TEST(StandInExpect, DoubleByteCodePagesGiveTheirOwnBytes) {
  const struct {
    int code_page;
    std::string_view lines;
  } cases[] = {
      {932, "100005;\xFA\x57\x84\x49\x84\x91\x81\x5F;\x84\x4B\x84\x79\x84\x7D\xFA\x57\x81\x5F;\r\n"},
      {932, "100007;\x83\x5C;\x95\x5C;\r\n100008;\x9F\xC7;\x8F\xE6;\r\n"},
      {936, "100007;\xA5\xBD;\xB1\xED;\r\n100008;\x9C\x5C;\x81\x5C;\r\n"},
      {1252, "100007;?;?;\r\n100008;?;?;\r\n100009;???????;????????;\r\n"},
  };
  for (const auto& c : cases) {
    int exit_code = -1;
    EXPECT_NE(run_expect("10", &exit_code, c.code_page).find(c.lines), std::string::npos) << c.code_page;
    EXPECT_EQ(exit_code, 0);
  }
}

TEST(StandInExpect, FollowsThePagesTheRunFetches) {
  const struct {
    std::string group_id;
    int exit_code;
    std::size_t lines;
    std::string_view present;  // a line that must be there
    std::string_view absent;   // a uid that must not
  } cases[] = {
      {"20", 0, 20, "100018;\xCF\xB8\xF2\xF0;", ""},
      {"2000", 0, 2000, "\r\n101999;", "\r\n102000;"},
      {"2500-close-chunked-cookie", 0, 2500, "\r\n102499;", ""},
      // Faults the program outlasts by trying again.
      {"2500-error10at1x6", 0, 2500, "\r\n101000;", ""},
      {"2500-error1at2x3-cut1x3", 0, 2500, "\r\n102000;", ""},
      {"2500-closecut1x3", 0, 2500, "\r\n101000;", ""},
      {"2500-error6at0x5-error6at2x5", 0, 2500, "\r\n102000;", ""},
      {"20000-rate3", 0, 20000, "\r\n119999;", ""},
      {"2500-membercut1x6-namecut2x6", 0, 2500, "\r\n102000;", ""},
      {"2500-status429at1x6-status408at2x6-after3", 0, 2500, "\r\n102000;", ""},
      {"2500-silentclose", 0, 2500, "\r\n102499;", ""},
      // Faults that end the run with a message instead of a file.
      {"2500-empty1", 1, 0, "", ""},
      {"2500-empty0", 1, 0, "", ""},
      {"2500-status204", 1, 0, "", ""},
      {"2500-error10at1x7", 1, 0, "", ""},
      {"2500-error10at1", 1, 0, "", ""},
      {"2500-error10at0x1", 1, 0, "", ""},
      {"2500-error6at2x6", 1, 0, "", ""},
      {"2500-error15at2x1", 1, 0, "", ""},
      {"2500-error5at0", 1, 0, "", ""},
      {"2500-cut1x7", 1, 0, "", ""},
      {"2500-cut0x1", 1, 0, "", ""},
      {"2500-closecut1", 1, 0, "", ""},
      {"2500-closecut0x1", 1, 0, "", ""},
      {"2500-html2", 1, 0, "", ""},
      {"2500-fail2", 1, 0, "", ""},
      {"2500-drop1", 1, 0, "", ""},
      {"2500-status500", 1, 0, "", ""},
      {"2500-membercut1x7", 1, 0, "", ""},
      {"2500-namecut0x1", 1, 0, "", ""},
      {"2500-status429at1x7", 1, 0, "", ""},
      {"2500-status429at0x1", 1, 0, "", ""},
      {"2500-status404at1x1", 1, 0, "", ""},
      {"nosuchgroup", 1, 0, "", ""},
      // A group that changes once page 0 is in: those who left after being
      // read are there, those who left before are not, those who joined
      // behind the reading position are.
      {"3000-leave5at0", 0, 3000, "\r\n100004;", ""},
      {"3000-leave5at1500", 0, 2995, "\r\n101499;", "\r\n101500;"},
      {"3000-joinlow5", 0, 3000, "\r\n102999;", "\r\n99999;"},
      {"3000-joinhigh5", 0, 3005, "\r\n103004;", ""},
      {"3000-joinhigh1000", 0, 4000, "\r\n103999;", ""},
      {"3000-joinlow5-leave3at2000", 0, 2997, "\r\n102003;", "\r\n102000;"},
      {"500-joinhigh5", 0, 500, "\r\n100499;", "\r\n100500;"},
      {"3000-leave5every10", 0, 3000, "\r\n100004;", ""},
      // Listed otherwise than by id: each page as it comes, from page 0's count.
      {"3000-unordered-leave5at0", 0, 2995, "\r\n101004;", "\r\n101000;"},
      {"2500-unordered-joinhigh1000", 0, 3000, "\r\n102999;", "\r\n103000;"},
      // A change the count cannot show, and a page that fails.
      {"3000-leave5at0-joinhigh5", 1, 0, "", ""},
      {"3000-leave5at0-fail3", 1, 0, "", ""},
  };
  for (const auto& c : cases) {
    int exit_code = -1;
    const auto file = run_expect(c.group_id, &exit_code);
    EXPECT_EQ(exit_code, c.exit_code) << c.group_id;
    std::size_t lines = 0;
    for (auto at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) {
      ++lines;
    }
    EXPECT_EQ(lines, c.lines) << c.group_id;
    EXPECT_NE(file.find(c.present), std::string::npos) << c.group_id;
    if (!c.absent.empty()) {
      EXPECT_EQ(file.find(c.absent), std::string::npos) << c.group_id;
    }
  }
}

}  // namespace
