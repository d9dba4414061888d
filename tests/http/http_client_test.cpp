/*
 * Tests HttpClient against a ScriptedServer, which plays one list of steps per accepted connection
 * and records each request head with the number of the connection that carried it. Each test
 * fetches pages through the fixture's fetch(), which turns the result into "body:" plus the body
 * or into the thrown message, and then compares that string and the recorded heads. The Reconnect
 * cases expect connection numbers 0 and then 1, so a test can tell a reused connection from a new
 * one. Parameterized suites cover the shapes of one answer, the escaping of the identifier,
 * reconnecting, and breaks on a kept connection. Plain tests cover socket failures and many large
 * pages on one connection.
 */
#include "tests/http/http_client_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>

#include "tests/support/host_system.h"
#include "tests/support/loopback_ports.h"

namespace quorix {
namespace {

// One answer case: the script of the only connection, and the exact string fetch() must return for
// page 0 of group "1".
struct FetchCase {
  const char* name;
  ConnectionScript script;
  std::string outcome;
};

// gtest finds this overload by argument-dependent lookup, so a failing case prints its name rather
// than the whole script.
void PrintTo(const FetchCase& c, std::ostream* out) { *out << c.name; }

class FetchOnePage : public ::testing::TestWithParam<FetchCase> {};

// Every case, failed ones included, must leave exactly one request on connection 0: no failure may
// cause a retry or a second connection.
TEST_P(FetchOnePage, GivesTheBodyOrTheFailureMessage) {
  ScriptedServer s({GetParam().script});
  HttpClient client = client_of(s);
  EXPECT_EQ(fetch(client, "1", 0), GetParam().outcome);
  EXPECT_EQ(s.requests(), (std::vector<RecordedRequest>{{0, head_for(page_query("1", 0))}}));
}

// A 2xx answer gives its body and any other status gives its status line, even when a Location
// header is present or the failure body is cut, malformed or never finished. A 100 head is
// skipped. A chunked body drops the chunk extensions and the trailer. With no length, the body
// runs to the close. A success body or head that is cut off fails with a transport message.
// long_field is a header line of 16384 bytes before its CRLF, which is one past what is allowed.
// SlowFailureBody gets all three bytes within the 1000 ms read limit.
INSTANTIATE_TEST_SUITE_P(
    Answers, FetchOnePage,
    ::testing::Values(
        FetchCase{"ContentLength", {server::read_request(), server::send(ok_hello)}, "body:hello"},
        FetchCase{"Redirect",
                  {server::read_request(), server::send("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1/x\r\n"
                                                        "Content-Length: 3\r\n\r\nabc")},
                  "HTTP/1.1 302 Found"},
        FetchCase{"SuccessWithLocation",
                  {server::read_request(),
                   server::send("HTTP/1.1 200 OK\r\nLocation: /elsewhere\r\nContent-Length: 2\r\n\r\nok")},
                  "HTTP/1.1 200 OK"},
        FetchCase{"NotFound",
                  {server::read_request(), server::send("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope")},
                  "HTTP/1.1 404 Not Found"},
        FetchCase{"FailureWithoutReasonClosed",
                  {server::read_request(), server::send("HTTP/1.1 503\r\n\r\nbusy"), server::close_connection()},
                  "HTTP/1.1 503"},
        FetchCase{"NoContent", {server::read_request(), server::send("HTTP/1.1 204 No Content\r\n\r\n")}, "body:"},
        FetchCase{"ZeroLength",
                  {server::read_request(), server::send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")},
                  "body:"},
        FetchCase{"InterimHead",
                  {server::read_request(), server::send("HTTP/1.1 100 Continue\r\n\r\n"), server::pause(50ms),
                   server::send(ok_hello)},
                  "body:hello"},
        FetchCase{"StatusWithoutReason",
                  {server::read_request(), server::send("HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok")},
                  "body:ok"},
        FetchCase{"Chunked",
                  {server::read_request(),
                   server::send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;ext=1\r\n{\"re\r\n"
                                "3\r\nsp\"\r\n0\r\nExpires: 0\r\n\r\n")},
                  "body:{\"resp\""},
        FetchCase{
            "UntilClose",
            {server::read_request(), server::send("HTTP/1.1 200 OK\r\n\r\nto the end"), server::close_connection()},
            "body:to the end"},
        FetchCase{"CutBody",
                  {server::read_request(), server::send("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\npart"),
                   server::close_connection()},
                  "Connection Closed Gracefully."},
        FetchCase{"CutFailureBody",
                  {server::read_request(), server::send("HTTP/1.1 503 Busy\r\nContent-Length: 50\r\n\r\npart"),
                   server::close_connection()},
                  "HTTP/1.1 503 Busy"},
        // A chunked failure body, cut or malformed, fails as a whole one would.
        FetchCase{
            "CutChunkedFailureBody",
            {server::read_request(), server::send("HTTP/1.1 503 Busy\r\nTransfer-Encoding: chunked\r\n\r\n10\r\npart"),
             server::close_connection()},
            "HTTP/1.1 503 Busy"},
        FetchCase{"MalformedChunkedFailureBody",
                  {server::read_request(),
                   server::send("HTTP/1.1 502 Bad Gateway\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")},
                  "HTTP/1.1 502 Bad Gateway"},
        FetchCase{"ClosedBeforeStatusLine",
                  {server::read_request(), server::close_connection()},
                  "Connection Closed Gracefully."},
        FetchCase{
            "ClosedInChunk",
            {server::read_request(), server::send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nonly"),
             server::close_connection()},
            "Connection Closed Gracefully."},
        FetchCase{"ClosedInSuccessHead",
                  {server::read_request(), server::send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"),
                   server::close_connection()},
                  "Undefined situation"},
        FetchCase{"ClosedInFailureHead",
                  {server::read_request(), server::send("HTTP/1.1 500 Oops\r\nContent-"), server::close_connection()},
                  "HTTP/1.1 500 Oops"},
        FetchCase{"LineTooLong",
                  {server::read_request(), server::send("HTTP/1.1 200 OK\r\n" + long_field + "\r\n")},
                  "Max line length exceeded."},
        FetchCase{"StalledSuccessBody",
                  {server::read_request(), server::send("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc"),
                   server::pause(5s)},
                  "Read Timeout"},
        FetchCase{"StalledHead", {server::read_request(), server::pause(5s)}, "Read Timeout"},
        FetchCase{"StalledFailureBody",
                  {server::read_request(), server::send("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nabc"),
                   server::pause(5s)},
                  "Read Timeout"},
        FetchCase{"SlowFailureBody",
                  {server::read_request(), server::send("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\n"),
                   server::pause(150ms), server::send("a"), server::pause(150ms), server::send("b"),
                   server::pause(150ms), server::send("c")},
                  "HTTP/1.1 404 Not Found"}),
    [](const auto& test) { return std::string(test.param.name); });

// A raw group identifier and the query the client must put on the request line for it at page 0.
struct TargetCase {
  const char* name;
  std::string group_id;
  std::string query;
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

class PageRequest : public ::testing::TestWithParam<TargetCase> {};

// The identifier goes through request-line escaping, so what the server records is the escaped
// query and not the raw bytes.
TEST_P(PageRequest, SendsTheIdentifierSafelyOnTheRequestLine) {
  ScriptedServer s({{server::read_request(), server::send(ok_hello)}});
  HttpClient client = client_of(s);
  EXPECT_EQ(fetch(client, GetParam().group_id, 0), "body:hello");
  EXPECT_EQ(s.requests(), (std::vector<RecordedRequest>{{0, head_for(GetParam().query)}}));
}

// CR, LF, blanks, '#' and bytes from 0x80 up become %XX, and a backslash becomes '/'. '%', '&',
// '=', '?', '/' and '+' stay as written, so an existing %2B is not encoded again. A line break in
// the identifier therefore cannot start a header line. An empty identifier still sends
// "group_id=".
INSTANTIATE_TEST_SUITE_P(
    Identifiers, PageRequest,
    ::testing::Values(TargetCase{"Plain", "12345", page_query("12345", 0)}, TargetCase{"Empty", "", page_query("", 0)},
                      TargetCase{"LineBreak", "a\r\nX: y", page_query("a%0D%0AX:%20y", 0)},
                      TargetCase{"Blank", "a b", page_query("a%20b", 0)},
                      TargetCase{"Cyrillic", "\xC0\xE1", page_query("%C0%E1", 0)},
                      TargetCase{"Hash", "ab#cd", page_query("ab%23cd", 0)},
                      TargetCase{"Backslash", "ab\\cd", page_query("ab/cd", 0)},
                      TargetCase{"QueryCharacters", "a%2B&b=c?d/+", page_query("a%2B&b=c?d/+", 0)}),
    [](const auto& test) { return std::string(test.param.name); });

// Both pages must share connection 0, and page 2 must ask for offset 2000, which is page times
// 1000. The first head is written out in full so that head_for itself is checked against a
// literal.
TEST(HttpClient, SendsThePagesOneAfterAnotherOnOneConnection) {
  ScriptedServer s({{server::read_request(), server::send(ok_hello), server::read_request(),
                     server::send("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nbye")}});
  HttpClient client = client_of(s);
  EXPECT_EQ(fetch(client, "12345", 0), "body:hello");
  EXPECT_EQ(fetch(client, "12345", 2), "body:bye");
  EXPECT_EQ(s.requests(), (std::vector<RecordedRequest>{
                              {0,
                               "GET /method/groups.getMembers?group_id=12345&offset=0&count=1000&fields=sex "
                               "HTTP/1.1\r\nContent-Type: text/html\r\nHost: 127.0.0.1\r\n"
                               "Accept: text/html, */*\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n"},
                              {0, head_for(page_query("12345", 2))}}));
}

// One way a first connection can end that forbids reuse, and what fetch() gives for page 0 on it.
struct ReconnectCase {
  const char* name;
  ConnectionScript first;  // the connection that must not carry page 1
  std::string first_outcome;
};

void PrintTo(const ReconnectCase& c, std::ostream* out) { *out << c.name; }

class Reconnect : public ::testing::TestWithParam<ReconnectCase> {};

// The 100 ms pause lets the first connection's steps finish, its close for example, before page 1
// is sent. Page 1 must then appear on connection 1.
TEST_P(Reconnect, SendsTheNextPageOnANewConnection) {
  ScriptedServer s({GetParam().first, {server::read_request(), server::send(ok_hello)}});
  HttpClient client = client_of(s);
  EXPECT_EQ(fetch(client, "1", 0), GetParam().first_outcome);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(fetch(client, "1", 1), "body:hello");
  EXPECT_EQ(s.requests(),
            (std::vector<RecordedRequest>{{0, head_for(page_query("1", 0))}, {1, head_for(page_query("1", 1))}}));
}

// Connection: Close and Proxy-Connection: close both end reuse, whatever the case of the value. So
// do a close by the server, a body read until close and a failed answer with a malformed chunked
// body, whose end cannot be found. In ReadTimeout the head never ends, so the first fetch waits
// out the whole 1000 ms read limit.
INSTANTIATE_TEST_SUITE_P(
    After, Reconnect,
    ::testing::Values(
        ReconnectCase{"ConnectionClose",
                      {server::read_request(), server::send("HTTP/1.1 200 OK\r\nConnection: Close\r\n"
                                                            "Content-Length: 2\r\n\r\nok")},
                      "body:ok"},
        ReconnectCase{"ProxyConnectionClose",
                      {server::read_request(), server::send("HTTP/1.1 404 No\r\nProxy-Connection: close\r\n"
                                                            "Content-Length: 0\r\n\r\n")},
                      "HTTP/1.1 404 No"},
        ReconnectCase{"ServerClosedIdleConnection",
                      {server::read_request(), server::send(ok_hello), server::close_connection()},
                      "body:hello"},
        ReconnectCase{"BodyUntilClose",
                      {server::read_request(), server::send("HTTP/1.1 200 OK\r\n\r\nall"), server::close_connection()},
                      "body:all"},
        ReconnectCase{
            "ClosedGracefully", {server::read_request(), server::close_connection()}, "Connection Closed Gracefully."},
        ReconnectCase{
            "MalformedChunkedFailureBody",
            {server::read_request(), server::send("HTTP/1.1 500 Oops\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")},
            "HTTP/1.1 500 Oops"},
        ReconnectCase{"ReadTimeout", {server::read_request(), server::send("HTTP/1.1 200 OK\r\n")}, "Read Timeout"}),
    [](const auto& test) { return std::string(test.param.name); });

// One way the kept connection breaks after it has answered page 0, and whether that break came
// before any byte of the second answer.
struct KeptConnectionCase {
  const char* name;
  ConnectionScript after_an_answer;  // the kept connection's steps after its first answer
  bool unanswered;                   // dead before the first byte of the second answer
};

void PrintTo(const KeptConnectionCase& c, std::ostream* out) { *out << c.name; }

class KeptConnection : public ::testing::TestWithParam<KeptConnectionCase> {};

// Pages that follow at once go out unpolled on a kept connection. One that
// the server closed or broke before the first byte of the answer was dead
// already: the failure says so, and the request may go again at once. One
// that broke later is a failure like any other. Either way the next request
// goes out on a new connection.
TEST_P(KeptConnection, ToldDeadOnlyBeforeTheFirstByteOfTheAnswer) {
  // The kept connection first answers page 0 normally and then runs the case's steps, so the break
  // always follows one good answer.
  ConnectionScript kept = {server::read_request(), server::send(ok_hello)};
  kept.insert(kept.end(), GetParam().after_an_answer.begin(), GetParam().after_an_answer.end());
  ScriptedServer s({kept, {server::read_request(), server::send(ok_hello)}});
  HttpLimits limits = short_limits;
  // With idle_check at 60 s, the 100 ms gap stays well inside the span in which a kept connection
  // is used without a check. The second request therefore meets the break itself.
  limits.idle_check = 60s;
  HttpClient client("127.0.0.1", s.port(), limits);
  EXPECT_EQ(fetch(client, "1", 0), "body:hello");
  std::this_thread::sleep_for(100ms);
  try {
    // fetch_page is called directly so the FetchError can be caught and examined. Its offset
    // page_size is page 1. Every case expects passing(); only unanswered_on_kept_connection
    // differs between cases.
    client.fetch_page("1", page_size, {});
    ADD_FAILURE() << "the page went out on the broken connection and succeeded";
  } catch (const FetchError& failure) {
    EXPECT_TRUE(failure.passing()) << failure.what();
    EXPECT_EQ(failure.hints().unanswered_on_kept_connection, GetParam().unanswered) << failure.what();
  }
  // The retry goes to the second scripted connection, so exactly two connections are accepted.
  EXPECT_EQ(fetch(client, "1", 1), "body:hello");
  EXPECT_EQ(s.connections_accepted(), 2);
}

// A close straight after the answer, a close or reset on reading the next request, and anything
// sent before the break each decide the flag. A single byte "H" already counts as answered.
INSTANTIATE_TEST_SUITE_P(
    Breaks, KeptConnection,
    ::testing::Values(
        KeptConnectionCase{"ClosedRightAfterItsAnswer", {server::close_connection()}, true},
        KeptConnectionCase{"ClosedOnTheNextRequest", {server::read_request(), server::close_connection()}, true},
        KeptConnectionCase{"ResetOnTheNextRequest", {server::read_request(), server::reset_connection()}, true},
        KeptConnectionCase{
            "ClosedAfterAByte", {server::read_request(), server::send("H"), server::close_connection()}, false},
        KeptConnectionCase{"ClosedAfterPartOfTheBody",
                           {server::read_request(), server::send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhe"),
                            server::close_connection()},
                           false},
        KeptConnectionCase{"ResetAfterTheHead",
                           {server::read_request(), server::send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n"),
                            server::pause(50ms), server::reset_connection()},
                           false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HttpClient, ReportsAResetConnectionAndConnectsAnew) {
  if (test_support::running_under_wine()) GTEST_SKIP() << "Wine reads a reset connection as closed";
  // The first connection sends part of a head and is reset 50 ms later. The second connection must
  // serve page 1.
  ScriptedServer s(
      {{server::read_request(), server::send("HTTP/1.1 200 OK\r\n"), server::pause(50ms), server::reset_connection()},
       {server::read_request(), server::send(ok_hello)}});
  HttpClient client = client_of(s);
  EXPECT_EQ(fetch(client, "1", 0), "Socket Error # 10054\r\nConnection reset by peer.");
  EXPECT_EQ(fetch(client, "1", 1), "body:hello");
  EXPECT_EQ(s.connections_accepted(), 2);
}

// A failure answer whose 4-byte body is read in full leaves the connection usable, so page 1
// reuses it and only one connection is accepted.
TEST(HttpClient, KeepsTheConnectionAfterADrainedFailureAnswer) {
  ScriptedServer s({{server::read_request(), server::send("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope"),
                     server::read_request(), server::send(ok_hello)}});
  HttpClient client = client_of(s);
  EXPECT_EQ(fetch(client, "1", 0), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(fetch(client, "1", 1), "body:hello");
  EXPECT_EQ(s.connections_accepted(), 1);
}

TEST(HttpClient, ReportsARefusedConnection) {
  // Nothing listens on unused_port(), so the connect attempt is refused at once.
  HttpClient client("127.0.0.1", test_support::unused_port(), short_limits);
  EXPECT_EQ(fetch(client, "1", 0), "Socket Error # 10061\r\nConnection refused.");
}

TEST(HttpClient, GivesUpConnectingAtTheLimit) {
  test_support::StalledListener stalled;
  // StalledListener never accepts. The connect limit here is 300 ms, and the read limit is 1000
  // ms.
  HttpClient client("127.0.0.1", stalled.port(), {300ms, 1000ms, 300ms});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(fetch(client, "1", 0), "Socket Error # 10060\r\nConnection timed out.");
  // Staying under 900 ms shows that the 300 ms connect limit ended the wait and the longer read
  // limit did not.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
}

TEST(HttpClient, ReportsAHostThatDoesNotResolve) {
  // Names under .invalid never resolve in DNS, so the lookup fails before any connect.
  HttpClient client("nonexistent.invalid", 80, short_limits);
  EXPECT_EQ(fetch(client, "1", 0), "Socket Error # 11001\r\nHost not found.");
}

TEST(HttpClient, CarriesManyLargePagesOverOneConnection) {
  // Each page's body carries 'x' at indexes 0 through page: page 0 has one 'x', and page 5 has
  // six. A page delivered from another page's bytes therefore fails the checks.
  constexpr int pages = 1000;
  std::string body(70000, 'm');
  ConnectionScript script;
  for (int page = 0; page < pages; ++page) {
    body[page] = 'x';
    script.push_back(server::read_request());
    script.push_back(server::send("HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\n" + body));
  }
  // Pieces of 65536 bytes with no pause split each answer of more than 70000 bytes into two sends.
  ScriptedServer s({script}, {.piece_size = 1 << 16, .piece_pause = 0us});
  HttpClient client = client_of(s);
  for (int page = 0; page < pages; ++page) {
    // Each page read where it was received, as a run reads them.
    const std::string_view answer = client.fetch_page("1", page * page_size, {});
    // Each answer must be checked before the next fetch, because the view is read where it was
    // received, as the existing comment notes.
    ASSERT_EQ(answer.size(), body.size());
    ASSERT_EQ(answer[page], 'x');
    // The run of 'x' must end at exactly this page's index. page + 1 is at most 1000, well inside
    // the 70000 bytes.
    ASSERT_EQ(answer[page + 1], 'm');
  }
  EXPECT_EQ(s.connections_accepted(), 1);
}

}  // namespace
}  // namespace quorix
