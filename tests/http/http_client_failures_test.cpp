// Which failures of a fetch may pass by the next try.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "tests/http/http_client_fixture.h"
#include "tests/support/loopback_ports.h"

namespace quorix {
namespace {

// passing says whether the next try may succeed. slow_down and wait_asked are the hints the
// failure should carry; by default there is no hint and a zero wait.
struct PassingCase {
  const char* name;
  ConnectionScript script;
  bool passing;
  bool slow_down = false;
  std::chrono::seconds wait_asked{0};
};

void PrintTo(const PassingCase& c, std::ostream* out) { *out << c.name; }

class FailureKind : public ::testing::TestWithParam<PassingCase> {};

// A hiccup may pass by the next try; a refusal or garbage will come again.
// A server may ask for fewer requests and for a wait. A new connection that
// fails is a failure however early: only a kept one may have died unseen.
TEST_P(FailureKind, TellsAPassingFaultFromARefusal) {
  // One script, so every case runs on a new connection.
  ScriptedServer s({GetParam().script});
  HttpClient client = client_of(s);
  try {
    client.fetch_page("1", 0, {});
    ADD_FAILURE() << "the fetch succeeded";
  } catch (const FetchError& failure) {
    EXPECT_EQ(failure.passing(), GetParam().passing) << failure.what();
    EXPECT_EQ(failure.hints().slow_down, GetParam().slow_down);
    EXPECT_EQ(failure.hints().wait_asked, GetParam().wait_asked);
    // No connection is ever kept here, so no case may report that it went unanswered on a kept
    // one.
    EXPECT_FALSE(failure.hints().unanswered_on_kept_connection);
  }
}

// The head passed in ends each of its lines with CR LF; this adds an empty body and the blank
// line.
ConnectionScript answers(const std::string& head) {
  return {server::read_request(), server::send(head + "Content-Length: 0\r\n\r\n")};
}

// Statuses 408, 429 and 500 to 599 may pass, while 302, 404 and 600 do not; a 429 also asks to
// slow down. Retry-After counts only on a 429 or a 503, read as seconds. Its name matches in any
// case and blanks are dropped. A date or a negative value gives no wait, and a number too large
// gives 1'000'000'000 s. A cut or malformed body passes only when its status would. A stall or
// early close passes, but a line too long or a bad chunk size on a 200 does not.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureKind,
    ::testing::Values(
        PassingCase{"Status502",
                    {server::read_request(), server::send("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")},
                    true},
        PassingCase{
            "Status599", {server::read_request(), server::send("HTTP/1.1 599 X\r\nContent-Length: 0\r\n\r\n")}, true},
        PassingCase{"Status408", answers("HTTP/1.1 408 Request Timeout\r\n"), true},
        PassingCase{"Status429", answers("HTTP/1.1 429 Too Many Requests\r\n"), true, true},
        PassingCase{"Status429RetryAfter", answers("HTTP/1.1 429 Too Many Requests\r\nRetry-After: 5\r\n"), true, true,
                    5s},
        PassingCase{"Status503RetryAfterInAnyCaseAndBlanks",
                    answers("HTTP/1.1 503 Service Unavailable\r\nretry-after:  17 \r\n"), true, false, 17s},
        PassingCase{"Status503RetryAfterADate",
                    answers("HTTP/1.1 503 Service Unavailable\r\nRetry-After: Wed, 21 Oct 2015 07:28:00 GMT\r\n"),
                    true},
        PassingCase{"Status503RetryAfterNegative", answers("HTTP/1.1 503 Service Unavailable\r\nRetry-After: -1\r\n"),
                    true},
        PassingCase{"Status503RetryAfterTooLargeForAnyNumber",
                    answers("HTTP/1.1 503 Service Unavailable\r\nRetry-After: 99999999999999999999999\r\n"), true,
                    false, 1'000'000'000s},
        // Only a 429 or a 503 says when to come back.
        PassingCase{"Status500RetryAfter", answers("HTTP/1.1 500 Oops\r\nRetry-After: 5\r\n"), true},
        PassingCase{"Status404",
                    {server::read_request(), server::send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")},
                    false},
        PassingCase{"Status302",
                    {server::read_request(), server::send("HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n")},
                    false},
        PassingCase{
            "Status600", {server::read_request(), server::send("HTTP/1.1 600 X\r\nContent-Length: 0\r\n\r\n")}, false},
        PassingCase{"CutBody",
                    {server::read_request(), server::send("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nab"),
                     server::close_connection()},
                    true},
        PassingCase{
            "CutChunkedStatus503",
            {server::read_request(), server::send("HTTP/1.1 503 Busy\r\nTransfer-Encoding: chunked\r\n\r\n10\r\npart"),
             server::close_connection()},
            true},
        PassingCase{"MalformedChunkedStatus502",
                    {server::read_request(),
                     server::send("HTTP/1.1 502 Bad Gateway\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")},
                    true},
        PassingCase{"MalformedChunkedStatus404",
                    {server::read_request(),
                     server::send("HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")},
                    false},
        PassingCase{"ClosedBeforeAnswer", {server::read_request(), server::close_connection()}, true},
        PassingCase{"ClosedInSuccessHead",
                    {server::read_request(), server::send("HTTP/1.1 200 OK\r\n"), server::close_connection()},
                    true},
        PassingCase{"Stalled", {server::read_request(), server::pause(5s)}, true},
        PassingCase{
            "LineTooLong", {server::read_request(), server::send("HTTP/1.1 200 OK\r\n" + long_field + "\r\n")}, false},
        PassingCase{
            "BadChunkSize",
            {server::read_request(), server::send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")},
            false}),
    [](const auto& test) { return std::string(test.param.name); });

// Nothing listens on unused_port, so the connection is refused, and that too counts as a fault
// that may pass.
TEST(HttpClient, ARefusedConnectionIsAPassingFault) {
  HttpClient client("127.0.0.1", test_support::unused_port(), short_limits);
  try {
    client.fetch_page("1", 0, {});
    ADD_FAILURE() << "the fetch succeeded";
  } catch (const FetchError& failure) {
    EXPECT_TRUE(failure.passing()) << failure.what();
  }
}

}  // namespace
}  // namespace quorix
