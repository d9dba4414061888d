// While a fetch waits for the network (to connect, for a head, for a body)
// it calls the caller back between short slices; what the caller does there
// counts against no limit, and what it throws leaves the fetch.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <thread>

#include "tests/http/http_client_fixture.h"
#include "tests/support/loopback_ports.h"

namespace quorix {
namespace {

struct Stopped : std::runtime_error {
  Stopped() : std::runtime_error("stopped") {}
};

struct WaitCase {
  const char* name;
  bool stalled_listener;  // the connection is never accepted
  ConnectionScript script;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class NetworkWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(NetworkWait, CallsBackBetweenSlicesAndAThrowLeavesTheFetch) {
  const WaitCase& c = GetParam();
  test_support::StalledListener stalled;
  ScriptedServer s({c.script});
  HttpClient client("127.0.0.1", c.stalled_listener ? stalled.port() : s.port(), {30s, 30s, 30s});
  int calls = 0;
  const auto stop_at_the_third = [&] {
    if (++calls == 3) throw Stopped();
  };
  EXPECT_THROW(client.fetch_page("1", 0, stop_at_the_third), Stopped);
  EXPECT_EQ(calls, 3);
}

INSTANTIATE_TEST_SUITE_P(Waits, NetworkWait,
                         ::testing::Values(WaitCase{"Connect", true, {}},
                                           WaitCase{"Head", false, {server::read_request(), server::pause(30s)}},
                                           WaitCase{"Body",
                                                    false,
                                                    {server::read_request(),
                                                     server::send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhe"),
                                                     server::pause(30s)}}),
                         [](const auto& test) { return std::string(test.param.name); });

// Each call back takes 150 ms, and the answer comes after 700 ms: counted
// whole, the wait would pass the 400 ms read limit; the slices alone do not.
TEST(NetworkWait, TheCallersTimeCountsAgainstNoLimit) {
  ScriptedServer s({{server::read_request(), server::pause(700ms), server::send(ok_hello)}});
  HttpClient client("127.0.0.1", s.port(), {2000ms, 400ms, 300ms});
  int calls = 0;
  const std::string_view body = client.fetch_page("1", 0, [&] {
    ++calls;
    std::this_thread::sleep_for(150ms);
  });
  EXPECT_EQ(body, "hello");
  EXPECT_GE(calls, 2);
}

// A fetch left by the caller leaves its connection in no known state: the
// next one connects anew.
TEST(NetworkWait, AFetchLeftByTheCallerDropsItsConnection) {
  ScriptedServer s({{server::read_request(), server::pause(200ms)}, {server::read_request(), server::send(ok_hello)}});
  HttpClient client = client_of(s);
  EXPECT_THROW(client.fetch_page("1", 1, [] { throw Stopped(); }), Stopped);
  EXPECT_EQ(fetch(client, "1", 2), "body:hello");
  EXPECT_EQ(s.connections_accepted(), 2);
}

}  // namespace
}  // namespace quorix
