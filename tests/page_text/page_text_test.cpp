#include "page_text/page_text.h"
#include "page_text/whole_object.h"
#include "tests/page_text/member_lines.h"

#include <gtest/gtest.h>

#include "platform/ansi_code_page.h"
#include "text/byte_search.h"
#include "text/utf8_decoder.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {
namespace {

using test_support::member_lines;

struct LinesCase {
  const char* page_text;
  std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* out) { *out << testing::PrintToString(c.page_text); }

class MemberLines : public testing::TestWithParam<LinesCase> {};

TEST_P(MemberLines, InOrder) {
  EXPECT_EQ(member_lines(GetParam().page_text), GetParam().lines);
  // The page's block of lines, as the run takes it, after what the block held.
  std::string expected = "held\r\n";
  for (const std::string& line : GetParam().lines) expected += line + "\r\n";
  std::string block = "held\r\n";
  const auto breaks = append_member_lines(block, GetParam().page_text);
  EXPECT_EQ(block, expected);
  // Where the lines' CR LF are given, they are those the lines hold.
  if (breaks) {
    EXPECT_EQ(*breaks, count_text(std::string_view(block).substr(6), "\r\n"));
  }
}

// The page's searches go by windows of its text, and by plain searches near
// its end: shifted across every window's edge, with more text after it, a
// page gives the same lines.
TEST_P(MemberLines, WhereverThePageTextLies) {
  std::string expected;
  for (const std::string& line : GetParam().lines) expected += line + "\r\n";
  for (std::size_t shift = 0; shift <= 40; ++shift) {
    const std::string page_text = std::string(shift, ' ') + GetParam().page_text + std::string(64, ' ');
    std::string block;
    const auto breaks = append_member_lines(block, page_text);
    EXPECT_EQ(block, expected) << "shifted by " << shift;
    if (breaks) {
      EXPECT_EQ(*breaks, count_text(block, "\r\n")) << "shifted by " << shift;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    PageTexts, MemberLines,
    testing::Values(
        LinesCase{R"({"uid":1,"first_name":"A","last_name":"B","sex":2})", {"1;A;B;"}},
        LinesCase{R"({"uid":1,"first_name":"","last_name":""})", {"1;;;"}},
        LinesCase{R"({"uid":1,"first_name":"A","last_name":"B"},{"uid":1,"first_name":"A","last_name":"B"})",
                  {"1;A;B;", "1;A;B;"}},
        LinesCase{R"({"uid":6,"first_name":"Al \"Bo\" Cy","last_name":"Dee"})", {R"(6;Al \"Bo\" Cy;Dee;)"}},
        // An escaped quote stays inside the last name; an escaped backslash does not.
        LinesCase{R"({"uid":5,"first_name":"Ann","last_name":"O\"Neil"},{"uid":6,"first_name":"C","last_name":"D"})",
                  {R"(5;Ann;O\"Neil;)", "6;C;D;"}},
        LinesCase{R"({"uid":5,"first_name":"A","last_name":"B\\"},{"uid":6,"first_name":"C","last_name":"D"})",
                  {R"(5;A;B\\;)", "6;C;D;"}},
        LinesCase{R"({"uid":5,"first_name":"A","last_name":"B\\\"C"})", {R"(5;A;B\\\"C;)"}},
        LinesCase{R"({"uid":5,"first_name":"A","last_name":"\\"})", {R"(5;A;\\;)"}},
        LinesCase{R"({"uid":5,"first_name":"A","last_name":"\"})", {}},
        LinesCase{R"({"uid":1,"first_name":"\u0410\u043d\u043d\u0430","last_name":"B\/C"})",
                  {R"(1;\u0410\u043d\u043d\u0430;B\/C;)"}},
        LinesCase{R"({"uid":1,"first_name":"A","last_name":"X;Y"})", {"1;A;X;Y;"}},
        LinesCase{R"({"uid":3,"k":0,"first_name":"E","last_name":"F"})", {R"(3,"k":0;E;F;)"}},
        LinesCase{R"({"uid":7,"last_name":"X"},{"uid":8,"first_name":"C","last_name":"D"})",
                  {R"(7,"last_name":"X"},{"uid":8;C;D;)"}},
        LinesCase{R"({"first_name":"A","last_name":"B","uid":9},{"uid":10,"first_name":"C","last_name":"D"})",
                  {R"(9},{"uid":10;C;D;)"}},
        LinesCase{R"({"first_name":"A","last_name":"B","uid":9})", {}},
        LinesCase{R"({"guid":"q","uid":1,"first_name":"A","last_name":"B"})", {R"("q","uid":1;A;B;)"}},
        // A delimiter but for its last byte is no delimiter.
        LinesCase{R"({"xuid"?1,"uid":2,"first_name":"A","last_name":"B"})", {"2;A;B;"}},
        LinesCase{R"({"uid":1,"first_name":X","first_name":"A","last_name":"B"})", {R"(1,"first_name":X";A;B;)"}},
        LinesCase{R"({"uid":3,"first_name":"A","last_name":X","last_name":"B"})", {R"(3;A","last_name":X;B;)"}},
        // The last name's delimiter is the nearest after the first name's, not after the uid.
        LinesCase{R"({"uid":"7","last_name":"X","first_name":"A","last_name":"B"})", {R"("7","last_name":"X";A;B;)"}},
        LinesCase{R"({"uid": 1, "first_name": "A", "last_name": "B"})", {}},
        LinesCase{R"({"UID":1,"first_name":"A","last_name":"B"})", {}},
        LinesCase{"{\"uid\":1,\"first_name\":\"A\r\nB\",\"last_name\":\"C\nD\"}", {"1;A\r\nB;C\nD;"}},
        // The next search starts right after the closing quote, never inside the match.
        LinesCase{R"({"uid":1,"first_name":"A","last_name":"x uid":2,"first_name":"C","last_name":"D"})",
                  {"1;A;x uid;"}},
        LinesCase{R"({"uid":1,"first_name":"A","last_name":"B","sub":{"uid":2,"first_name":"C","last_name":"D"}})",
                  {"1;A;B;", "2;C;D;"}},
        LinesCase{R"({"uid":1,"first_name":"A","last_name":"B"},{"uid":2,"first_name":"C"})", {"1;A;B;"}},
        LinesCase{"", {}}));

TEST(MemberScanner, StaysDoneAfterTheLastMatch) {
  MemberScanner scanner(R"({"uid":1,"first_name":"A","last_name":"B"})");
  MemberFields fields;
  EXPECT_TRUE(scanner.next(fields));
  EXPECT_FALSE(scanner.next(fields));
  EXPECT_FALSE(scanner.next(fields));
}

// Pages that make a scan restarted at every `uid":` take quadratic time; each
// holds one member first, which must still be found.
class MemberScannerLinearTime : public testing::TestWithParam<const char*> {};

TEST_P(MemberScannerLinearTime, HugePageWithoutAFurtherMatch) {
  std::string page_text = R"({"uid":1,"first_name":"A","last_name":"B"})";
  for (int i = 0; i < 200000; ++i) page_text += GetParam();
  EXPECT_EQ(member_lines(page_text), std::vector<std::string>{"1;A;B;"});
}

INSTANTIATE_TEST_SUITE_P(Repeats, MemberScannerLinearTime,
                         testing::Values(R"(uid":)", R"({"uid":1,"first_name":")", R"({"uid":1,"first_name":"A"})"));

TEST(MemberLine, AppendsWithoutLineEnd) {
  std::string out = "x";
  append_member_line(out, MemberFields{"1", "A", "B"});
  EXPECT_EQ(out, "x1;A;B;");
}

// A later answer's members already read stay out; once an id is no number,
// every member is taken as it comes.
TEST(MemberLinesKept, AreTheLinesOfTheMembersNotReadYet) {
  AscendingIds ids;
  std::string block = "held\r\n";
  EXPECT_EQ(append_member_lines(
                block, R"({"uid":1,"first_name":"A","last_name":"B"},{"uid":2,"first_name":"C","last_name":"D"})",
                nullptr, ids),
            2u);
  ids.next_answer();
  EXPECT_EQ(
      append_member_lines(block,
                          R"({"uid":2,"first_name":"C","last_name":"D"},{"uid":3,"first_name":"E","last_name":"F"},)"
                          R"({"uid":4,"k":0,"first_name":"G","last_name":"H"},)"
                          R"({"uid":1,"first_name":"A","last_name":"B"})",
                          nullptr, ids),
      3u);
  EXPECT_EQ(block, "held\r\n1;A;B;\r\n2;C;D;\r\n3;E;F;\r\n4,\"k\":0;G;H;\r\n1;A;B;\r\n");
  EXPECT_FALSE(ids.order_holds);
}

struct BreaksCase {
  const char* what;
  std::string page_text;
  std::optional<std::size_t> breaks;
};

void PrintTo(const BreaksCase& c, std::ostream* out) { *out << c.what; }

class MemberLineBreaks : public testing::TestWithParam<BreaksCase> {};

// The lines' CR LF are given without a count only where no field may hold a
// CR, at the page's end (fields copied as they are) and before more text
// (fields copied in whole blocks).
TEST_P(MemberLineBreaks, AreGivenOnlyWhereNoFieldHoldsACr) {
  for (const std::string& after : {std::string(), std::string(64, ' ')}) {
    std::string block;
    EXPECT_EQ(append_member_lines(block, GetParam().page_text + after), GetParam().breaks)
        << "followed by " << after.size() << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(
    PageTexts, MemberLineBreaks,
    testing::Values(
        BreaksCase{"none", R"({"uid":1,"first_name":"A","last_name":"B"},{"uid":2,"first_name":"C","last_name":"D"})",
                   2},
        BreaksCase{"no member", R"({"response":{"count":0,"items":[]}})", 0},
        BreaksCase{"LF alone, even first in a line", "{\"uid\":\n1,\"first_name\":\"\nA\n\",\"last_name\":\"B\n\"}", 1},
        BreaksCase{"a CR far from every field",
                   "{\"uid\":1,\"first_name\":\"A\",\"last_name\":\"B\",\"about\":\"" + std::string(20, ' ') +
                       "\r\n\"},{\"uid\":2,\"first_name\":\"C\",\"last_name\":\"D\"}",
                   2},
        BreaksCase{"CR LF in a first name", "{\"uid\":1,\"first_name\":\"A\r\nB\",\"last_name\":\"C\"}", std::nullopt},
        BreaksCase{"CR LF deep in a long first name",
                   "{\"uid\":1,\"first_name\":\"ABCDEFGHIJKL\r\nMNOPQRSTUVWXYZ\",\"last_name\":\"C\"}", std::nullopt},
        BreaksCase{"CR ending a last name", "{\"uid\":1,\"first_name\":\"A\",\"last_name\":\"B\r\"}", std::nullopt},
        BreaksCase{"CR in a uid", "{\"uid\":1\r,\"first_name\":\"A\",\"last_name\":\"B\"}", std::nullopt},
        BreaksCase{"CR in a later member's field",
                   "{\"uid\":1,\"first_name\":\"A\",\"last_name\":\"B\"},{\"uid\":2,\"first_name\":\"C\",\"last_name\":"
                   "\"\rD\"}",
                   std::nullopt}),
    [](const auto& test) {
      std::string name = test.param.what;
      std::replace_if(
          name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

struct CountCase {
  const char* page_text;
  std::optional<std::int32_t> count;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << testing::PrintToString(c.page_text); }

class MemberCount : public testing::TestWithParam<CountCase> {};

TEST_P(MemberCount, Read) { EXPECT_EQ(member_count(GetParam().page_text), GetParam().count); }

INSTANTIATE_TEST_SUITE_P(PageTexts, MemberCount,
                         testing::Values(CountCase{R"({"response":{"count":57,"users":[]}})", 57},
                                         CountCase{R"({"response":{"count": 57,"users":[]}})", 57},
                                         CountCase{R"({"response":{"count":$39,"users":[]}})", 57},
                                         CountCase{R"({"response":{"count":-2147483648,")", INT32_MIN},
                                         CountCase{R"(x{"response":{"count":3,"a":{"response":{"count":4,")", 3},
                                         CountCase{R"({"response":{"count":7}})", std::nullopt},
                                         CountCase{R"({"error":{"error_code":125}})", std::nullopt},
                                         CountCase{R"({"Response":{"count":7,")", std::nullopt},
                                         CountCase{"", std::nullopt}));

// A later page's count: where member_count throws, there is none.
class ReadableMemberCount : public testing::TestWithParam<CountCase> {};

TEST_P(ReadableMemberCount, Read) { EXPECT_EQ(readable_member_count(GetParam().page_text), GetParam().count); }

INSTANTIATE_TEST_SUITE_P(PageTexts, ReadableMemberCount,
                         testing::Values(CountCase{R"({"response":{"count":57,"users":[]}})", 57},
                                         CountCase{R"({"response":{"count":$39,"users":[]}})", 57},
                                         CountCase{R"({"response":{"count":7}})", std::nullopt},
                                         CountCase{R"({"response":{"count":7}},"x":1)", std::nullopt},
                                         CountCase{R"({"response":{"count":2147483648,")", std::nullopt},
                                         CountCase{R"({"response":{"count":,")", std::nullopt}));

struct CountFailure {
  const char* page_text;
  const char* message;
};

void PrintTo(const CountFailure& c, std::ostream* out) { *out << testing::PrintToString(c.page_text); }

class MemberCountFailure : public testing::TestWithParam<CountFailure> {};

TEST_P(MemberCountFailure, Message) {
  try {
    member_count(GetParam().page_text);
    ADD_FAILURE() << "no failure for " << GetParam().page_text;
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    PageTexts, MemberCountFailure,
    testing::Values(CountFailure{R"({"response":{"count":7}},"x":1)", "'7}}' is not a valid integer value"},
                    CountFailure{R"({"response":{"count":,")", "'' is not a valid integer value"},
                    CountFailure{R"({"response":{"count":2147483648,")", "'2147483648' is not a valid integer value"},
                    CountFailure{R"({"response":{"count":57 ,")", "'57 ' is not a valid integer value"},
                    CountFailure{"{\"response\":{\"count\":1\n2,\"", "'1\n2' is not a valid integer value"}));

TEST(InvalidGroupMarker, FoundAnywhere) {
  EXPECT_TRUE(has_invalid_group_marker(R"({"error":{"error_code":125,"error_msg":"Invalid group id","x":1}})"));
  EXPECT_FALSE(has_invalid_group_marker(R"({"error":{"error_msg":"invalid group id"}})"));
  EXPECT_FALSE(has_invalid_group_marker(R"({"error_msg": "Invalid group id"})"));
}

using namespace std::string_literals;

TEST(ConvertAnswer, CyrillicToCodePage) {
  EXPECT_EQ(convert_answer("\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0"), "\xC0\xED\xED\xE0");
  EXPECT_EQ(convert_answer("\xC3\xA9\xE2\x82\xAC"), "e\x88");
  EXPECT_EQ(convert_answer(""), "");
}

TEST(ConvertAnswer, KeepsNothingOfTheFormerPageWhoseRoomItTakes) {
  EXPECT_EQ(convert_answer("\xD0\x90\xD0\xBD", std::string(5000, 'x')), "\xC0\xED");
  EXPECT_EQ(convert_answer("", "x"), "");
}

TEST(ConvertAnswer, NeverHoldsAZeroByte) { EXPECT_EQ(convert_answer("a\0b\xC0\x80"s), "a?b?"); }

// A fault in the UTF-8 of one name must leave every member of the page.
struct FaultCase {
  const char* name;
  std::string answer;
  std::string first_line;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class ConvertAnswerFault : public testing::TestWithParam<FaultCase> {};

TEST_P(ConvertAnswerFault, KeepsEveryMember) {
  const auto page_text = convert_answer(GetParam().answer);
  EXPECT_EQ(page_text.find('\0'), std::string::npos);
  EXPECT_EQ(member_count(page_text), 3);
  const std::vector<std::string> lines = member_lines(page_text);
  EXPECT_EQ(lines, (std::vector<std::string>{"1;\xC0;\xC1;", GetParam().first_line, "3;\xC2;\xC3;"}));
}

std::string page_with_second_member(const std::string& first_name) {
  return "{\"response\":{\"count\":3,\"users\":["
         "{\"uid\":1,\"first_name\":\"\xD0\x90\",\"last_name\":\"\xD0\x91\"},"
         "{\"uid\":2,\"first_name\":\"" +
         first_name +
         "\",\"last_name\":\"Z\"},"
         "{\"uid\":3,\"first_name\":\"\xD0\x92\",\"last_name\":\"\xD0\x93\"}]}}";
}

INSTANTIATE_TEST_SUITE_P(Answers, ConvertAnswerFault,
                         testing::Values(
                             // Windows may give one "?" per surrogate, so the pair shows as "??".
                             FaultCase{"Emoji",
                                       page_with_second_member("A\xF0\x9F\x98\x80"
                                                               "B"),
                                       "2;A??B;Z;"},
                             FaultCase{"StrayContinuation",
                                       page_with_second_member("A\x80"
                                                               "B"),
                                       "2;A?B;Z;"},
                             FaultCase{"ContinuationRun",
                                       page_with_second_member("A\x80\xBF\x80"
                                                               "B"),
                                       "2;A?B;Z;"},
                             FaultCase{"OverlongSlash",
                                       page_with_second_member("A\xC0\xAF"
                                                               "B"),
                                       "2;A?B;Z;"},
                             FaultCase{"EncodedSurrogate",
                                       page_with_second_member("A\xED\xA0\x80"
                                                               "B"),
                                       "2;A?B;Z;"},
                             FaultCase{"CutBeforeQuote", page_with_second_member("A\xD0"), "2;A?;Z;"},
                             FaultCase{"ZeroByte", page_with_second_member("A"s + '\0' + "B"), "2;A?B;Z;"}),
                         [](const testing::TestParamInfo<FaultCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

// The one-pass conversion gives the bytes of the UTF-16 way, whatever the
// code page (under Wine, the system's own conversion).
class ConvertAnswerAsByUtf16 : public testing::TestWithParam<std::string> {};

TEST_P(ConvertAnswerAsByUtf16, SameBytes) { EXPECT_EQ(convert_answer(GetParam()), to_ansi(decode_utf8(GetParam()))); }

INSTANTIATE_TEST_SUITE_P(
    Answers, ConvertAnswerAsByUtf16,
    testing::Values("plain ASCII text longer than one block of eight bytes",
                    "\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0 \xD0\x81\xD1\x91 \xD2\x90",
                    "\xC3\xA9\xC3\x87\xC5\xA1\xC3\x9F\xC2\xA0\xC2\xAB\xC2\xBB",
                    "\xE2\x82\xAC\xE2\x80\xA6\xE2\x84\x96\xE2\x80\x94\xE4\xB8\xAD\xEF\xBF\xBD\xEF\xBB\xBF",
                    "a\xF0\x9F\x98\x80z\xF4\x8F\xBF\xBF", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
                    "1234567\xD0\x90"
                    "12345678\xD0",
                    "a\x80\xBF\x80z\xC0\xAF\xED\xA0\x80\xFF\xF5", "zero\0byte\0\0in ascii"s));

// Under any code page: a fullwidth quote or backslash, or a yen sign, never
// becomes a delimiter of the page text, so the names around them stay whole.
TEST(ConvertAnswerDelimiters, NoBestFitForgesOne) {
  constexpr std::string_view forgers = "\xEF\xBC\x82\xC2\xA5\xEF\xBC\xBC";  // U+FF02, U+00A5, U+FF3C
  const std::string page_text = convert_answer("{\"response\":{\"count\":2,\"users\":[{\"uid\":1,\"first_name\":\"A" +
                                               std::string(forgers) + "\",\"last_name\":\"B" + std::string(forgers) +
                                               "\"},{\"uid\":2,\"first_name\":\"C\",\"last_name\":\"D\"}]}}");
  const LeadBytes* lead_bytes = double_byte_lead_bytes();
  const std::vector<std::string> lines = member_lines(page_text, lead_bytes);
  ASSERT_EQ(lines.size(), 2u) << page_text;
  EXPECT_EQ(lines[1], "2;C;D;");
  ASSERT_TRUE(lines[0].starts_with("1;A") && lines[0].ends_with(";")) << lines[0];
  const SearchText names(std::string_view{lines[0]}.substr(2), lead_bytes);
  EXPECT_EQ(names.bytes().find_first_of("\"\\"), std::string_view::npos) << lines[0];
  EXPECT_TRUE(is_whole_object(page_text, lead_bytes));
}

// ASCII runs of every length around the blocks (eight and sixteen bytes),
// each ended by a kind of byte that ends a run.
TEST(ConvertAnswer, AsciiRunsEndWhereTheirLastByteIs) {
  for (const std::string& stop : {"\xD0\x90"s, "\0"s, "\x80"s, "\xE2\x82"s, "\xF0\x9F\x98\x80"s}) {
    for (std::size_t before = 0; before <= 40; ++before) {
      for (const std::size_t after : {0u, 1u, 17u}) {
        const std::string run(before, 'a'), rest(after, 'z');
        ASSERT_EQ(convert_answer(run + stop + rest), run + to_ansi(decode_utf8(stop)) + rest)
            << before << " bytes, then " << testing::PrintToString(stop) << ", then " << after;
      }
    }
  }
}

// Runs of the letters U+0410 to U+044F, every one of them, of every length
// around the blocks, each ended by a character just outside the letters or
// by another kind of byte, converted as one character at a time converts them.
TEST(ConvertAnswer, CyrillicRunsEndWhereTheirLastLetterIs) {
  const std::string stops[] = {
      "\"", "\xD0\x81" /* Ё */, "\xD0\x8F" /* U+040F */, "\xD1\x90" /* U+0450 */, "\xC3\xA9", "\x80", "\xD0", "\0"s};
  for (const std::string& stop : stops) {
    for (std::size_t letters = 0; letters <= 24; ++letters) {
      for (const std::size_t after : {0u, 1u, 17u}) {
        std::string run;
        for (std::size_t k = 0; k < letters; ++k) {
          const auto letter = static_cast<unsigned>(0x410 + (k * 7 + letters) % 64);
          run += static_cast<char>(0xC0 | (letter >> 6));
          run += static_cast<char>(0x80 | (letter & 0x3F));
        }
        const std::string answer = run + stop + std::string(after, 'z');
        ASSERT_EQ(convert_answer(answer), to_ansi(decode_utf8(answer)))
            << letters << " letters, then " << testing::PrintToString(stop) << ", then " << after;
      }
    }
  }
}

// Names between runs of ASCII as a page holds them, started at every offset
// within a block and cut at every length: the blocks and the last bytes of
// the text meet a run's start, its end and the middle of a pair.
TEST(ConvertAnswer, NamesAtEveryOffsetAndEveryCut) {
  const std::string names = R"({"uid":1,"first_name":"Анна","last_name":"Кузнецова"},)"
                            R"({"uid":2,"first_name":"Пётр","last_name":"Éа"},{"uid":3,"first_name":"Ия"})";
  for (std::size_t offset = 0; offset < 32; ++offset) {
    for (std::size_t cut = 0; cut <= names.size(); ++cut) {
      const std::string answer = std::string(offset, 'a') + names.substr(0, cut);
      ASSERT_EQ(convert_answer(answer), to_ansi(decode_utf8(answer))) << offset << " bytes before, cut at " << cut;
    }
  }
}

TEST(ConvertAnswer, SequenceCutAtTheEndKeepsThePage) {
  const auto page_text = convert_answer(page_with_second_member("A") + "\xD0");
  EXPECT_EQ(member_lines(page_text).size(), 3u);
  EXPECT_TRUE(page_text.ends_with("]}}?"));
}

}  // namespace
}  // namespace quorix
