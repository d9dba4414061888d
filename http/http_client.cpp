#include "http/http_client.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "http/request_target.h"

namespace quorix {
namespace {

// Notes whether any byte of the answer has arrived.
class ConnectionSource : public ByteSource {
 public:
  ConnectionSource(Connection& connection, const WhileWaiting& while_waiting, bool& answer_begun)
      : connection_(connection), while_waiting_(while_waiting), answer_begun_(answer_begun) {}
  std::ptrdiff_t receive(char* buffer, std::size_t size, std::chrono::milliseconds limit) override {
    const std::ptrdiff_t got = connection_.receive(buffer, size, limit, while_waiting_);
    if (got > 0) answer_begun_ = true;
    return got;
  }

 private:
  Connection& connection_;
  const WhileWaiting& while_waiting_;
  bool& answer_begun_;
};

// A cut or late answer may come whole next time; an answer too large or
// malformed to read will come the same way again.
bool is_passing(const AnswerError& failure) {
  const std::string_view message = failure.what();
  return message == answer_failure::closed || message == answer_failure::read_timeout ||
         message == answer_failure::undefined;
}

// A server error, and a proxy's or a server's "try again later".
bool is_passing_status(int status) { return (status >= 500 && status <= 599) || status == 408 || status == 429; }

// "Retry-After" in delta-seconds; a date, or anything else, asks for nothing.
std::chrono::seconds wait_asked(const AnswerHead& head) {
  const auto value = head.field("Retry-After");
  if (!value || value->empty()) return {};
  constexpr std::int64_t at_most = 1'000'000'000;  // beyond any wait a run takes
  std::int64_t seconds = 0;
  for (const char digit : *value) {
    if (digit < '0' || digit > '9') return {};
    seconds = std::min(at_most, seconds * 10 + (digit - '0'));
  }
  return std::chrono::seconds{seconds};
}

FetchHints hints_of(const AnswerHead& head) {
  FetchHints hints;
  hints.slow_down = head.status == 429;
  if (head.status == 429 || head.status == 503) hints.wait_asked = wait_asked(head);
  return hints;
}

CookieTime now() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

}  // namespace

HttpClient::HttpClient(std::string host, std::uint16_t port, HttpLimits limits)
    : host_(std::move(host)), port_(port), limits_(limits) {}

std::string_view HttpClient::fetch_page(std::string_view group_id, std::int32_t offset,
                                        const WhileFetchWaits& while_waiting) {
  const std::string request =
      request_head(request_target(page_path(group_id, offset)), host_, cookies_.cookie_list(host_, api_folder, now()));
  Exchange answer;
  kept_connection_ = answer_begun_ = false;
  // A kept connection that ends or breaks before its answer's first byte was
  // dead already: the server never answered the request.
  const auto unanswered = [this] {
    FetchHints hints;
    hints.unanswered_on_kept_connection = kept_connection_ && !answer_begun_;
    return hints;
  };
  try {
    answer = exchange(request, while_waiting);
  } catch (const SocketError& failure) {
    // Whatever broke the exchange leaves the connection in an unknown state.
    connection_.reset();
    throw FetchError(failure.what(), true, unanswered());
  } catch (const AnswerError& failure) {
    connection_.reset();
    const bool closed = std::string_view(failure.what()) == answer_failure::closed;
    throw FetchError(failure.what(), is_passing(failure), closed ? unanswered() : FetchHints{});
  } catch (...) {
    connection_.reset();
    throw;
  }
  if (!answer.head.succeeded())
    throw FetchError(answer.head.status_line, is_passing_status(answer.head.status), hints_of(answer.head));
  return answer.body;
}

// A server closes a kept connection once it has lain idle for seconds, and
// says so in the answer's head when it closes at once. The poll costs every
// page round trips to the system (two under Wine), so a run's pages, which
// follow each other within milliseconds, are spared it.
Connection& HttpClient::open_connection(const WhileWaiting& while_waiting) {
  const bool idle = std::chrono::steady_clock::now() - answered_ >= limits_.idle_check;
  if (connection_ && (!reusable_ || (idle && connection_->closed_by_peer()))) connection_.reset();
  kept_connection_ = connection_ != nullptr;
  if (!connection_) {
    if (!address_) address_ = resolve_ipv4(host_);
    connection_ = connect_tcp(*address_, port_, limits_.connect, while_waiting);
  }
  return *connection_;
}

HttpClient::Exchange HttpClient::exchange(const std::string& request, const WhileWaiting& while_waiting) {
  Connection& connection = open_connection(while_waiting);
  reusable_ = false;
  connection.send_all(request.data(), request.size(), limits_.read, while_waiting);

  ConnectionSource source(connection, while_waiting, answer_begun_);
  AnswerReader reader(source, receive_buffer_);
  Exchange answer{reader.read_head(limits_.read), {}};
  for (const char* name : {"Set-cookie", "Set-cookie2"})
    for (std::string_view value : answer.head.values(name)) cookies_.take(value, host_, now());

  const bool success = answer.head.succeeded();
  if (!answer.head.complete) {
    // "Undefined situation" for a success head cut short, on purpose.
    if (success) throw AnswerError(answer_failure::undefined);
    return answer;
  }
  if (success) {
    answer.body = reader.read_body(answer.head, limits_.read, gathered_body_);
  } else {
    try {
      reader.skip_body(answer.head, limits_.failure_body);
    } catch (const AnswerError& failure) {
      // A failure body cut or malformed says less than its status line, which
      // already tells the failure; only a stalled one is reported as such.
      if (std::string_view(failure.what()) == answer_failure::read_timeout) throw;
      return answer;
    }
  }
  reusable_ = !answer.head.asks_to_close() && !reader.source_ended();
  answered_ = std::chrono::steady_clock::now();
  return answer;
}

}  // namespace quorix
