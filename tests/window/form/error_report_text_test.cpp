/*
 * Checks the UTF-16 version of error_report_text on the same messages as the byte version. A full
 * stop is appended only when the last character's code is above '.'. '!', ')', ',', '-', a space
 * and a line end leave the text as it is, and any character outside ASCII counts as above.
 */
#include "window/form/error_report_text.h"

#include <gtest/gtest.h>

#include "text/utf16.h"

namespace {

struct ReportCase {
  std::u16string message;
  std::u16string shown;
};

// Prints the message converted to UTF-8 so that a failing case shows readable text.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << quorix::utf8_from_utf16(c.message); }

class ErrorReportText : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ErrorReportText, AddsAFullStopOnlyAfterCharactersAboveIt) {
  EXPECT_EQ(quorix::error_report_text(GetParam().message), GetParam().shown);
}

// The last case holds a '.' in the middle of the text; only the final character decides, so the
// stop is still appended.
INSTANTIATE_TEST_SUITE_P(
    LastCharacter, ErrorReportText,
    ::testing::Values(ReportCase{u"", u""},
                      ReportCase{u"'7}}' is not a valid integer value", u"'7}}' is not a valid integer value."},
                      ReportCase{u"HTTP/1.1 404 Not Found", u"HTTP/1.1 404 Not Found."},
                      ReportCase{u"Socket Error # 11001\r\nHost not found", u"Socket Error # 11001\r\nHost not found."},
                      ReportCase{u"Stream write error", u"Stream write error."},
                      ReportCase{u"ends with 7", u"ends with 7."}, ReportCase{u"path/", u"path/."},
                      ReportCase{u"a:", u"a:."}, ReportCase{u"why?", u"why?."}, ReportCase{u"[x]", u"[x]."},
                      ReportCase{u"done.", u"done."}, ReportCase{u"wow!", u"wow!"}, ReportCase{u"(x)", u"(x)"},
                      ReportCase{u"a,", u"a,"}, ReportCase{u"a-", u"a-"}, ReportCase{u"blank ", u"blank "},
                      ReportCase{u"line\r\n", u"line\r\n"},
                      // Cyrillic letters are above "." as code points, as they are as ANSI bytes.
                      ReportCase{u"Ошибка", u"Ошибка."},
                      // So is a character that no ANSI code page holds.
                      ReportCase{u"Cannot create file \"C:\\文件\". 系统找不到指定的路径",
                                 u"Cannot create file \"C:\\文件\". 系统找不到指定的路径."}));

}  // namespace
