// Starts the stand-in binary and talks to it over loopback with raw bytes,
// so framing, persistence and faults are seen as a client sees them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/stand_in_api/stand_in_process.h"

namespace {

// The group identifier goes in as given, unencoded, so cases can pass percent escapes such as %36
// or fault suffixes such as 6-close.
const std::string members_path = "/method/groups.getMembers?group_id=";

// Example: page_target("6", 0) ends in "6&offset=0&count=1000&fields=sex"; the invalid-group cases
// expect these pairs echoed, in this order, as request_params.
std::string page_target(const std::string& group_id, int offset) {
  return members_path + group_id + "&offset=" + std::to_string(offset) + "&count=1000&fields=sex";
}

// Each extra header line must end in CR LF; with no body, several results can be concatenated to
// pipeline requests on one connection.
std::string request(const std::string& target, const std::string& extra_headers = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra_headers + "\r\n";
}

// Connection: close makes the server end the stream after its answer, so read_to_end returns at
// end of stream instead of timing out.
std::string closing_request(const std::string& target, const std::string& extra_headers = "") {
  return request(target, extra_headers + "Connection: close\r\n");
}

// Owns one blocking loopback connection, closed in the destructor; copying is deleted so it is
// closed once. The constructor throws when connect fails.
class Client {
 public:
  explicit Client(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("connect");
    }
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() { ::close(fd_); }

  // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE ending
  // the test binary; a short send fails the test.
  void send(std::string_view bytes) {
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }

  // Everything until the server closes; fails the test after `limit_ms`.
  std::string read_to_end(int limit_ms = 5000) {
    std::string got;
    char buffer[65536];
    for (;;) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, limit_ms) != 1) {
        ADD_FAILURE() << "the server neither answered nor closed";
        return got;
      }
      const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return got;
      got.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // True when nothing arrives and the connection stays open for `ms`.
  bool silent_for(int ms) {
    // A close makes the socket readable, so poll returns 1 and this reports false; only a timeout
    // with nothing to read counts as silent.
    pollfd ready{fd_, POLLIN, 0};
    return ::poll(&ready, 1, ms) == 0;
  }

 private:
  int fd_;
};

// The head keeps the CR LF of its last line, so a whole-line search such as "Connection:
// close\r\n" matches that line too.
struct Answer {
  std::string status_line;
  std::string head;  // header lines, each ending in CR LF
  std::string body;  // framing removed
};

// Takes a hex size line, then that many bytes and their CR LF, until a zero-size chunk; *chunks
// omits that last chunk. Example: "3\r\nabc\r\n0\r\n\r\n" gives "abc" with *chunks = 1. A size
// line with no hex digit makes std::stoul throw.
std::string dechunk(std::string_view chunked, int* chunks) {
  std::string body;
  *chunks = 0;
  for (;;) {
    const auto line_end = chunked.find("\r\n");
    const auto size = std::stoul(std::string(chunked.substr(0, line_end)), nullptr, 16);
    chunked.remove_prefix(line_end + 2);
    if (size == 0) return body;
    body.append(chunked.substr(0, size));
    chunked.remove_prefix(size + 2);
    ++*chunks;
  }
}

// Splits the first answer off `bytes`.
Answer take_answer(std::string& bytes) {
  // Example: for "HTTP/1.1 200 OK\r\nA: b\r\n\r\n", status_end is 15 and head_end 21, so head is
  // the 6 bytes from 17, "A: b\r\n".
  Answer answer;
  const auto status_end = bytes.find("\r\n");
  const auto head_end = bytes.find("\r\n\r\n");
  if (status_end == std::string::npos || head_end == std::string::npos) {
    ADD_FAILURE() << "no complete head in: " << bytes;
    bytes.clear();
    return answer;
  }
  answer.status_line = bytes.substr(0, status_end);
  answer.head = bytes.substr(status_end + 2, head_end - status_end);
  // A Content-Length answer is cut out exactly, leaving any pipelined answers after it in bytes;
  // anything else is read as chunked and consumes all of bytes, so it must come last. std::stoul
  // stops at the CR.
  const auto length_at = answer.head.find("Content-Length: ");
  if (length_at != std::string::npos) {
    const auto length = std::stoul(answer.head.substr(length_at + 16));
    answer.body = bytes.substr(head_end + 4, length);
    bytes.erase(0, head_end + 4 + length);
  } else {
    int chunks = 0;
    answer.body = dechunk(std::string_view(bytes).substr(head_end + 4), &chunks);
    bytes.clear();
  }
  return answer;
}

// One process serves the whole suite, so state the server keeps between connections, such as the
// tries counted for a page, carries from test to test. STAND_IN_API names the program.
class StandInApi : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<stand_in::StandInProcess>(STAND_IN_API); }
  static void TearDownTestSuite() { server_.reset(); }

  // One request on a fresh connection that the server closes after it.
  static Answer exchange(const std::string& target, const std::string& extra_headers = "") {
    Client client(server_->port());
    client.send(closing_request(target, extra_headers));
    auto bytes = client.read_to_end();
    return take_answer(bytes);
  }

  static std::unique_ptr<stand_in::StandInProcess> server_;
};

std::unique_ptr<stand_in::StandInProcess> StandInApi::server_;

// Group "6" page 0: uids 100000 to 100005, one ordinary member and then five special names kept as
// their JSON escapes. Member 0 is Иван Иванов with sex 2, because index 0 is even and both name
// picks, (0 / 2) % 8 and (0 * 5 + 0 / 16) % 8, are 0.
constexpr std::string_view group_6_page_0 = R"({"response":{"count":6,"users":[)"
                                            R"({"uid":100000,"first_name":"Иван","last_name":"Иванов","sex":2},)"
                                            R"({"uid":100001,"first_name":"Шон","last_name":"O\"Нил","sex":2},)"
                                            R"({"uid":100002,"first_name":"Глеб","last_name":"Петров\\","sex":2},)"
                                            R"({"uid":100003,"first_name":"Жан;Поль","last_name":"Дюпон","sex":2},)"
                                            R"({"uid":100004,"first_name":"Алина","last_name":"Смирнова😀","sex":1},)"
                                            R"({"uid":100005,"first_name":"＂Ия＼","last_name":"Ким＂＼","sex":1}]}})";

struct ExactCase {
  const char* what;
  std::string target;
  std::string_view status_line;
  std::string_view body;
};

TEST_F(StandInApi, AnswersWithTheExactBody) {
  // As these cases use them, a fault's number picks a page of 1000 members: fail2 is asked at
  // offset 2000, empty1 and html1 at 1000. API errors such as code 125 for a bad or unknown-fault
  // group still come with status 200.
  const ExactCase cases[] = {
      {"small group", page_target("6", 0), "HTTP/1.1 200 OK", group_6_page_0},
      {"percent-encoded identifier", page_target("%36", 0), "HTTP/1.1 200 OK", group_6_page_0},
      {"invalid group", page_target("no%20such", 0), "HTTP/1.1 200 OK",
       R"({"error":{"error_code":125,"error_msg":"Invalid group id","request_params":[)"
       R"({"key":"oauth","value":"1"},{"key":"method","value":"groups.getMembers"},)"
       R"({"key":"group_id","value":"no such"},{"key":"offset","value":"0"},)"
       R"({"key":"count","value":"1000"},{"key":"fields","value":"sex"}]}})"},
      {"unknown fault is an unknown group", page_target("6-bogus", 0), "HTTP/1.1 200 OK",
       R"({"error":{"error_code":125,"error_msg":"Invalid group id","request_params":[)"
       R"({"key":"oauth","value":"1"},{"key":"method","value":"groups.getMembers"},)"
       R"({"key":"group_id","value":"6-bogus"},{"key":"offset","value":"0"},)"
       R"({"key":"count","value":"1000"},{"key":"fields","value":"sex"}]}})"},
      {"page past the last member", page_target("2000", 2000), "HTTP/1.1 200 OK",
       R"({"response":{"count":2000,"users":[]}})"},
      {"failing page", page_target("2500-fail2", 2000), "HTTP/1.1 500 Internal Server Error",
       R"({"error":{"error_code":500,"error_msg":"Internal Server Error"}})"},
      {"status on every page", page_target("2500-status404", 1000), "HTTP/1.1 404 Not Found",
       R"({"error":{"error_code":404,"error_msg":"Not Found"}})"},
      {"empty page", page_target("2500-empty1", 1000), "HTTP/1.1 200 OK", ""},
      {"API error", page_target("6-error5at0", 0), "HTTP/1.1 200 OK",
       R"({"error":{"error_code":5,"error_msg":"User authorization failed: no access_token passed."}})"},
      {"API error in Russian", page_target("6-error203at0", 0), "HTTP/1.1 200 OK",
       R"({"error":{"error_code":203,"error_msg":"Доступ к группе запрещён"}})"},
      {"HTML page", page_target("2500-html1", 1000), "HTTP/1.1 200 OK",
       "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n"
       "<body>\r\n<center><h1>502 Bad Gateway</h1></center>\r\n</body>\r\n</html>\r\n"},
  };
  for (const auto& c : cases) {
    const auto answer = exchange(c.target);
    EXPECT_EQ(answer.status_line, c.status_line) << c.what;
    EXPECT_EQ(answer.body, c.body) << c.what;
  }
}

TEST_F(StandInApi, PagesHoldTheMembersOfTheirOffset) {
  // uid is 100000 plus the index, so offset 2000 of group 2500 starts at 102000 and holds 500;
  // fail2 asked at 1000 shows the fault spares other pages.
  const struct {
    std::string target;
    std::size_t members;
    std::string_view first_member;
  } cases[] = {
      {page_target("2500-fail2", 1000), 1000, R"({"uid":101000,)"},
      {page_target("2500", 2000), 500, R"({"uid":102000,)"},
      {page_target("1000000", 999000), 1000, R"({"uid":1099000,)"},
  };
  for (const auto& c : cases) {
    const auto body = exchange(c.target).body;
    std::size_t members = 0;
    // Each member holds one "uid": key; the ending check below shows the last member and the
    // closing "]}}" arrived whole.
    for (auto at = body.find("\"uid\":"); at != std::string::npos; at = body.find("\"uid\":", at + 1)) {
      ++members;
    }
    EXPECT_EQ(members, c.members) << c.target;
    EXPECT_NE(body.find(c.first_member), std::string::npos) << c.target;
    EXPECT_TRUE(body.ends_with(",\"sex\":1}]}}") || body.ends_with(",\"sex\":2}]}}")) << c.target;
  }
}

TEST_F(StandInApi, KeepsTheConnectionForFurtherRequests) {
  Client client(server_->port());
  // Both requests go in one send, only the second asking to close, so one read_to_end gets two
  // answers that take_answer splits by Content-Length.
  client.send(request(page_target("6", 0)) + closing_request(page_target("6", 0)));
  auto bytes = client.read_to_end();
  const auto first = take_answer(bytes);
  const auto second = take_answer(bytes);
  EXPECT_NE(first.head.find("Connection: keep-alive\r\n"), std::string::npos);
  EXPECT_EQ(first.body, group_6_page_0);
  EXPECT_EQ(second.body, group_6_page_0);
}

TEST_F(StandInApi, CloseFaultEndsTheConnectionAfterOneAnswer) {
  Client client(server_->port());
  // Neither request asks to close; the fault alone makes the server close after the first answer,
  // leaving the second unanswered.
  client.send(request(page_target("6-close", 0)) + request(page_target("6-close", 0)));
  auto bytes = client.read_to_end();
  const auto answer = take_answer(bytes);
  EXPECT_NE(answer.head.find("Connection: close\r\n"), std::string::npos);
  EXPECT_EQ(answer.body, group_6_page_0);
  EXPECT_EQ(bytes, "") << "a second answer arrived";
}

TEST_F(StandInApi, ChunkedFaultSendsTheSameBodyInSeveralChunks) {
  Client client(server_->port());
  client.send(closing_request(page_target("6-chunked", 0)));
  const auto bytes = client.read_to_end();
  // Read raw rather than through take_answer, because the head's framing itself is checked.
  const auto head_end = bytes.find("\r\n\r\n");
  ASSERT_NE(head_end, std::string::npos);
  EXPECT_NE(bytes.substr(0, head_end).find("Transfer-Encoding: chunked"), std::string::npos);
  EXPECT_EQ(bytes.substr(0, head_end).find("Content-Length"), std::string::npos);
  int chunks = 0;
  EXPECT_EQ(dechunk(std::string_view(bytes).substr(head_end + 4), &chunks), group_6_page_0);
  EXPECT_GT(chunks, 1);
}

TEST_F(StandInApi, CookieFaultAsksLaterPagesForTheSessionCookie) {
  const auto first = exchange(page_target("2500-cookie", 0));
  // 12 skips "Set-Cookie: ", so session holds the whole "session=value" pair later sent back; the
  // 9 bytes from value_end are "; path=/" and the line's CR.
  const auto at = first.head.find("Set-Cookie: session=");
  ASSERT_NE(at, std::string::npos);
  const auto value_end = first.head.find(';', at);
  const auto session = first.head.substr(at + 12, value_end - at - 12);
  EXPECT_EQ(first.head.substr(value_end, 9), "; path=/\r");

  // Page 1000 is asked on new connections, so only the cookie ties it to page 0: none or a forged
  // value gives 403, while the issued pair, alone or after another cookie, gives 200.
  const struct {
    std::string cookie_header;
    std::string_view status_line;
  } cases[] = {
      {"", "HTTP/1.1 403 Forbidden"},
      {"Cookie: session=forged\r\n", "HTTP/1.1 403 Forbidden"},
      {"Cookie: " + session + "\r\n", "HTTP/1.1 200 OK"},
      {"Cookie: a=1; " + session + "\r\n", "HTTP/1.1 200 OK"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exchange(page_target("2500-cookie", 1000), c.cookie_header).status_line, c.status_line)
        << c.cookie_header;
  }
}

TEST_F(StandInApi, CountedFaultsLastForTheFirstTriesOfTheirPage) {
  const std::string error_10 = R"({"error":{"error_code":10,"error_msg":"Internal server error"}})";
  // error10at1x2 answers error 10 to the first two tries of page 1000, and the page 0 request
  // between them uses no try; error6at2, with no count, answers error 6 to all eight tries of page
  // 2000.
  const std::string group = "2500-error10at1x2-error6at2";
  EXPECT_EQ(exchange(page_target(group, 1000)).body, error_10);
  // 27 bytes reach the comma after the count, telling a members page from an error.
  EXPECT_EQ(exchange(page_target(group, 0)).body.substr(0, 27), R"({"response":{"count":2500,")");
  EXPECT_EQ(exchange(page_target(group, 1000)).body, error_10);
  EXPECT_EQ(exchange(page_target(group, 1000)).body.substr(0, 27), R"({"response":{"count":2500,")");
  for (int request = 0; request < 8; ++request)
    EXPECT_EQ(exchange(page_target(group, 2000)).body,
              R"({"error":{"error_code":6,"error_msg":"Too many requests per second"}})");
}

// Each request of a group, in turn: its offset, and the count and first uid
// of its answer, or the body's start when it is no members page.
struct ChangeStep {
  int offset;
  std::string answer_start;
};

// For example members_start(2995, 101005) ends with the comma after uid 101005, so a longer uid
// such as 1010050 cannot match.
std::string members_start(int count, int first_uid) {
  return R"({"response":{"count":)" + std::to_string(count) + R"(,"users":[{"uid":)" + std::to_string(first_uid) + ",";
}

TEST_F(StandInApi, AChangingGroupChangesOnceItsFirstMembersPageIsAnswered) {
  const std::string error_10 = R"({"error":{"error_code":10,)";
  const struct {
    std::string group;
    std::vector<ChangeStep> steps;
  } cases[] = {
      {"3000-leave5at0",
       {{0, members_start(3000, 100000)}, {1000, members_start(2995, 101005)}, {995, members_start(2995, 101000)}}},
      {"3000-leave5at1500", {{0, members_start(3000, 100000)}, {1500, members_start(2995, 101505)}}},
      {"3000-joinlow5", {{0, members_start(3000, 100000)}, {0, members_start(3005, 99995)}}},
      {"3000-joinhigh5", {{0, members_start(3000, 100000)}, {2999, members_start(3005, 102999)}}},
      {"3000-unordered", {{0, members_start(3000, 100001)}, {2, members_start(3000, 100003)}}},
      // Five more of the first leave after every second members page.
      {"3000-leave5every2",
       {{0, members_start(3000, 100000)},
        {0, members_start(3000, 100000)},
        {0, members_start(2995, 100005)},
        {0, members_start(2995, 100005)},
        {0, members_start(2990, 100010)}}},
      // A page asked again from a little earlier is still that page.
      {"3000-leave5at0-error10at1x1",
       {{0, members_start(3000, 100000)}, {1000, error_10}, {995, members_start(2995, 101000)}}},
  };
  // Each step is its own connection, so the change made once page 0 is answered lasts across
  // connections. In leave5at0 uids 100000 to 100004 leave: the count drops to 2995, offset 1000
  // starts at 101005 and offset 995 at 101000. joinlow5 adds 99995 to 99999 in front.
  for (const auto& c : cases) {
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const auto body = exchange(page_target(c.group, c.steps[i].offset)).body;
      EXPECT_EQ(body.substr(0, c.steps[i].answer_start.size()), c.steps[i].answer_start) << c.group << " " << i;
    }
  }
}

TEST_F(StandInApi, CutFaultClosesHalfWayThroughTheAnnouncedBody) {
  // cut1x1 hits the first try of page 1000: the head announces the whole Content-Length, but only
  // announced / 2 bytes, rounded down, follow before the close ends read_to_end.
  const std::string group = "2500-cut1x1";
  Client client(server_->port());
  client.send(request(page_target(group, 1000)));
  const auto bytes = client.read_to_end();
  const auto head_end = bytes.find("\r\n\r\n");
  ASSERT_NE(head_end, std::string::npos);
  const auto length_at = bytes.find("Content-Length: ");
  ASSERT_LT(length_at, head_end);
  const auto announced = std::stoul(bytes.substr(length_at + 16));
  EXPECT_EQ(bytes.size() - head_end - 4, announced / 2);
  EXPECT_EQ(exchange(page_target(group, 1000)).body.size(), announced) << "the second try is whole";
}

TEST_F(StandInApi, CloseCutFaultEndsTheUnannouncedBodyHalfWay) {
  const std::string group = "2500-closecut1x1";
  Client client(server_->port());
  client.send(request(page_target(group, 1000)));
  const auto bytes = client.read_to_end();
  const auto head_end = bytes.find("\r\n\r\n");
  ASSERT_NE(head_end, std::string::npos);
  const auto head = bytes.substr(0, head_end + 2);
  EXPECT_EQ(head.find("Content-Length"), std::string::npos);
  EXPECT_EQ(head.find("Transfer-Encoding"), std::string::npos);
  EXPECT_NE(head.find("Connection: close\r\n"), std::string::npos);
  const auto whole = exchange(page_target(group, 1000)).body;
  // The cut body must equal the first half, rounded down, of the whole body the second try
  // returns.
  EXPECT_EQ(bytes.substr(head_end + 4), whole.substr(0, whole.size() / 2)) << "the second try is whole";
}

// A close-framed body cut right after a brace that is not its last one.
TEST_F(StandInApi, BraceCutFaultsEndTheUnannouncedBodyRightAfterABrace) {
  const struct {
    std::string group;
    std::string_view kept_ending;
  } cases[] = {{"2500-membercut1x1", R"(,"sex":1})"}, {"2500-namecut1x1", "\xEF\xBC\x82}"}};
  // The cut must be a prefix of the second try's whole body, under half of it plus 200 bytes, and
  // end in the given bytes, so it stops at a brace before the body's end.
  for (const auto& c : cases) {
    Client client(server_->port());
    client.send(request(page_target(c.group, 1000)));
    const auto bytes = client.read_to_end();
    const auto head_end = bytes.find("\r\n\r\n");
    ASSERT_NE(head_end, std::string::npos) << c.group;
    EXPECT_EQ(bytes.substr(0, head_end).find("Content-Length"), std::string::npos) << c.group;
    const auto cut = bytes.substr(head_end + 4);
    const auto whole = exchange(page_target(c.group, 1000)).body;
    EXPECT_TRUE(whole.starts_with(cut) && cut.size() < whole.size() / 2 + 200) << c.group << " is not cut";
    EXPECT_TRUE(cut.ends_with(c.kept_ending)) << c.group << " ends " << cut.substr(cut.size() - 20);
  }
}

TEST_F(StandInApi, PageStatusFaultsAnswerTheirStatusAndTheWaitAsked) {
  // The -after suffix adds Retry-After to the 429 and 503 cases but not to 408, and page 0 of each
  // group still answers 200.
  const struct {
    std::string group;
    std::string_view status_line;
    std::string_view retry_after;  // the field's line, empty for none
  } cases[] = {
      {"2500-status429at1", "HTTP/1.1 429 Too Many Requests", ""},
      {"2500-status429at1-after3", "HTTP/1.1 429 Too Many Requests", "Retry-After: 3\r\n"},
      {"2500-status503at1-after500", "HTTP/1.1 503 Service Unavailable", "Retry-After: 500\r\n"},
      {"2500-status408at1-after3", "HTTP/1.1 408 Request Timeout", ""},
  };
  for (const auto& c : cases) {
    const auto answer = exchange(page_target(c.group, 1000));
    EXPECT_EQ(answer.status_line, c.status_line) << c.group;
    EXPECT_EQ(answer.head.find("Retry-After") != std::string::npos, !c.retry_after.empty()) << c.group;
    if (!c.retry_after.empty()) {
      EXPECT_NE(answer.head.find(c.retry_after), std::string::npos) << c.group;
    }
    EXPECT_EQ(exchange(page_target(c.group, 0)).status_line, "HTTP/1.1 200 OK") << c.group;
  }
}

TEST_F(StandInApi, SilentCloseEndsTheConnectionAfterOneAnswerThatSaysNothing) {
  Client client(server_->port());
  // Unlike the close fault, the answer says keep-alive, yet the server closes after it and leaves
  // the second request unanswered.
  client.send(request(page_target("6-silentclose", 0)) + request(page_target("6-silentclose", 0)));
  auto bytes = client.read_to_end();
  const auto answer = take_answer(bytes);
  EXPECT_NE(answer.head.find("Connection: keep-alive\r\n"), std::string::npos);
  EXPECT_EQ(answer.body, group_6_page_0);
  EXPECT_EQ(bytes, "") << "a second answer arrived";
}

TEST_F(StandInApi, RateFaultAnswersErrorSixAboveItsAnswersASecond) {
  Client client(server_->port());
  std::string requests;
  // A counter named request would hide the request() helper this line calls.
  for (int request_index = 0; request_index < 4; ++request_index) requests += request(page_target("6-rate3", 0));
  client.send(requests + closing_request(page_target("6-rate3", 0)));
  auto bytes = client.read_to_end();
  std::vector<std::string> bodies;
  while (!bytes.empty()) bodies.push_back(take_answer(bytes).body);
  // Answers are taken until bytes runs out, which needs each to carry Content-Length. Five
  // requests within a second give three members pages, then two error 6 answers.
  const std::string limited = R"({"error":{"error_code":6,"error_msg":"Too many requests per second"}})";
  EXPECT_EQ(bodies, (std::vector<std::string>{std::string(group_6_page_0), std::string(group_6_page_0),
                                              std::string(group_6_page_0), limited, limited}));
  ::usleep(1100 * 1000);
  EXPECT_EQ(exchange(page_target("6-rate3", 0)).body, group_6_page_0);
}

TEST_F(StandInApi, DropFaultClosesBeforeTheStatusLine) {
  Client client(server_->port());
  // The server closes before any byte, so read_to_end sees the close within its limit and returns
  // an empty string.
  client.send(request(page_target("2500-drop1", 1000)));
  EXPECT_EQ(client.read_to_end(), "");
}

TEST_F(StandInApi, StallFaultHoldsOnlyItsOwnConnection) {
  Client stalled(server_->port());
  stalled.send(request(page_target("2500-stall1", 1000)));
  // While the first connection waits, a second one asking page 0 of the same group is answered;
  // the first must then stay silent another 300 ms.
  EXPECT_EQ(exchange(page_target("2500-stall1", 0)).status_line, "HTTP/1.1 200 OK");
  EXPECT_TRUE(stalled.silent_for(300));
}

}  // namespace
