/*
 * Tests the three request-building functions on their own. page_path puts the identifier and the
 * offset into the members query as given. request_target percent-encodes the bytes that may not
 * stand on a request line. request_head lays out the GET line, a fixed list of headers and an
 * optional Cookie line.
 */
#include "http/request_target.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quorix {
namespace {

struct PathCase {
  std::string group_id;
  std::int32_t offset;
  std::string path;
};

// PrintToString quotes the identifier, so empty identifiers and ones with blanks are visible in a
// failure.
void PrintTo(const PathCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.group_id) << " offset " << c.offset;
}

class PagePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PagePath, IsBuiltFromIdentifierAndOffset) {
  EXPECT_EQ(page_path(GetParam().group_id, GetParam().offset), GetParam().path);
}

// page_path inserts the identifier as it is, blanks included, and leaves escaping to
// request_target. The offset is written in decimal with no rounding to a multiple of 1000, up to
// values near the top of int32.
INSTANTIATE_TEST_SUITE_P(
    Pages, PagePath,
    ::testing::Values(
        PathCase{"12345", 0, "/method/groups.getMembers?group_id=12345&offset=0&count=1000&fields=sex"},
        PathCase{"12345", 2000, "/method/groups.getMembers?group_id=12345&offset=2000&count=1000&fields=sex"},
        PathCase{"", 0, "/method/groups.getMembers?group_id=&offset=0&count=1000&fields=sex"},
        PathCase{" a b ", 1000, "/method/groups.getMembers?group_id= a b &offset=1000&count=1000&fields=sex"},
        // A page asked again after members left is asked from where they went.
        PathCase{"x", 995, "/method/groups.getMembers?group_id=x&offset=995&count=1000&fields=sex"},
        PathCase{"x", 2147483000, "/method/groups.getMembers?group_id=x&offset=2147483000&count=1000&fields=sex"}));

struct TargetCase {
  std::string path;
  std::string target;
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.path); }

class RequestTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(RequestTarget, HoldsOnlyBytesThatMayStandOnTheRequestLine) {
  EXPECT_EQ(request_target(GetParam().path), GetParam().target);
}

// Control bytes, DEL, bytes from 0x80 up, blanks and '#' become %XX in capitals, and a backslash
// becomes '/'. The listed ASCII punctuation, quotes and angle brackets included, stays as written.
// The string with a NUL is built with an explicit length of 8, because a bare literal would end at
// the NUL.
INSTANTIATE_TEST_SUITE_P(
    Bytes, RequestTarget,
    ::testing::Values(TargetCase{"/m?group_id=a\r\nHost: x&offset=0", "/m?group_id=a%0D%0AHost:%20x&offset=0"},
                      TargetCase{"/m?group_id=a b&offset=0", "/m?group_id=a%20b&offset=0"},
                      TargetCase{"/m?group_id=\xC0\xFF&offset=0", "/m?group_id=%C0%FF&offset=0"},
                      TargetCase{"/m?group_id=ab#cd&offset=0", "/m?group_id=ab%23cd&offset=0"},
                      TargetCase{"/m?group_id=ab\\cd&offset=0", "/m?group_id=ab/cd&offset=0"},
                      TargetCase{"/m?group_id=%41+&x=?/&offset=0", "/m?group_id=%41+&x=?/&offset=0"},
                      TargetCase{std::string("/m?g=\x00\x1F\x7F", 8), "/m?g=%00%1F%7F"},
                      TargetCase{"/m?g=~!$'()*,;:@[]{}|^`\"<>", "/m?g=~!$'()*,;:@[]{}|^`\"<>"}));

TEST(RequestHead, ListsTheFourHeadersInOrderAndEndsWithAnEmptyLine) {
  // The Host value is taken as passed, and an empty cookie string adds no Cookie line.
  EXPECT_EQ(request_head("/method/x?a=1", "api.example", ""),
            "GET /method/x?a=1 HTTP/1.1\r\n"
            "Content-Type: text/html\r\n"
            "Host: api.example\r\n"
            "Accept: text/html, */*\r\n"
            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
            "\r\n");
}

// With cookies, the Cookie line is the last header, straight before the empty line.
TEST(RequestHead, EndsTheHeadersWithTheCookieLineWhenThereAreCookies) {
  EXPECT_EQ(request_head("/t", "h", "a=1; b=2"),
            "GET /t HTTP/1.1\r\n"
            "Content-Type: text/html\r\n"
            "Host: h\r\n"
            "Accept: text/html, */*\r\n"
            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
            "Cookie: a=1; b=2\r\n"
            "\r\n");
}

}  // namespace
}  // namespace quorix
