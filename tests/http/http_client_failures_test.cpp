// Which failures of a fetch may pass by the next try.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/http/http_client_fixture.h"
#include "tests/support/loopback_ports.h"

namespace quorix {
namespace {

struct PassingCase {
  const char* name;
  ConnectionScript script;
  bool passing;
};

void PrintTo(const PassingCase& c, std::ostream* out) { *out << c.name; }

class FailureKind : public ::testing::TestWithParam<PassingCase> {};

// A hiccup may pass by the next try; a refusal or garbage will come again.
TEST_P(FailureKind, TellsAPassingFaultFromARefusal) {
  ScriptedServer s({GetParam().script});
  HttpClient client = client_of(s);
  try {
    client.fetch_page("1", 0, {}, {});
    ADD_FAILURE() << "the fetch succeeded";
  } catch (const FetchError& failure) {
    EXPECT_EQ(failure.passing(), GetParam().passing) << failure.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureKind,
    ::testing::Values(
        PassingCase{"Status502",
                    {server::read_request(), server::send("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")},
                    true},
        PassingCase{
            "Status599", {server::read_request(), server::send("HTTP/1.1 599 X\r\nContent-Length: 0\r\n\r\n")}, true},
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

TEST(HttpClient, ARefusedConnectionIsAPassingFault) {
  HttpClient client("127.0.0.1", test_support::unused_port(), short_limits);
  try {
    client.fetch_page("1", 0, {}, {});
    ADD_FAILURE() << "the fetch succeeded";
  } catch (const FetchError& failure) {
    EXPECT_TRUE(failure.passing()) << failure.what();
  }
}

}  // namespace
}  // namespace quorix
