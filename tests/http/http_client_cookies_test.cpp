// The cookies an answer sets go with the next pages.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/http/http_client_fixture.h"
#include "tests/support/loopback_ports.h"

namespace quorix {
namespace {

// cookie_line is the whole Cookie field with its CR LF, or empty when no cookie is sent.
struct CookieCase {
  const char* name;
  std::string first_answer;
  std::string cookie_line;  // in the request for the next page
};

void PrintTo(const CookieCase& c, std::ostream* out) { *out << c.name; }

class CarriedCookies : public ::testing::TestWithParam<CookieCase> {};

// Both requests use one connection. The first answer only sets cookies, so its body is ignored.
// The second request's bytes must equal the expected head with that Cookie line.
TEST_P(CarriedCookies, GoWithTheNextPage) {
  ScriptedServer s({{server::read_request(), server::send(GetParam().first_answer), server::read_request(),
                     server::send(ok_hello)}});
  HttpClient client = client_of(s);
  fetch(client, "1", 0);
  EXPECT_EQ(fetch(client, "1", 1), "body:hello");
  ASSERT_EQ(s.requests().size(), 2u);
  EXPECT_EQ(s.requests()[1].bytes, head_for(page_query("1", 1), GetParam().cookie_line));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CarriedCookies,
    ::testing::Values(
        CookieCase{"RootPath", "HTTP/1.1 200 OK\r\nSet-cookie: a=1; path=/\r\nContent-Length: 0\r\n\r\n",
                   "Cookie: a=1\r\n"},
        CookieCase{"WithoutPath", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nContent-Length: 0\r\n\r\n", ""},
        CookieCase{"BothFieldsLongerPathFirst",
                   "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSET-COOKIE2: b=2; Path=\"/method/\"; Version=1\r\n"
                   "set-cookie: c=3\r\nContent-Length: 0\r\n\r\n",
                   "Cookie: b=2; a=1\r\n"},
        CookieCase{"FromAFailureAnswer",
                   "HTTP/1.1 403 Forbidden\r\nSet-Cookie: s=x; path=/; domain=127.0.0.1\r\nContent-Length: 0\r\n\r\n",
                   "Cookie: s=x\r\n"},
        CookieCase{"OtherDomain",
                   "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/; domain=vk.com\r\nContent-Length: 0\r\n\r\n", ""}),
    [](const auto& test) { return std::string(test.param.name); });

// The first answer asks to close and the server closes, so the second fetch needs a new
// connection. It must still send a=1.
TEST(HttpClient, KeepsCookiesAcrossConnections) {
  ScriptedServer s(
      {{server::read_request(), server::send("HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nConnection: close\r\n\r\n"),
        server::close_connection()},
       {server::read_request(), server::send(ok_hello)}});
  HttpClient client = client_of(s);
  EXPECT_EQ(fetch(client, "1", 0), "body:");
  EXPECT_EQ(fetch(client, "1", 1), "body:hello");
  EXPECT_EQ(s.requests().back(), (RecordedRequest{1, head_for(page_query("1", 1), "Cookie: a=1\r\n")}));
}

}  // namespace
}  // namespace quorix
