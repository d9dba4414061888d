#include "http/http_client.h"

#include <utility>

#include "http/request_target.h"

namespace quorix {
namespace {

class ConnectionSource : public ByteSource {
 public:
  explicit ConnectionSource(Connection& connection) : connection_(connection) {}
  std::ptrdiff_t receive(char* buffer, std::size_t size, std::chrono::milliseconds limit) override {
    return connection_.receive(buffer, size, limit);
  }

 private:
  Connection& connection_;
};

// A cut or late answer may come whole next time; an answer too large or
// malformed to read will come the same way again.
bool is_passing(const AnswerError& failure) {
  const std::string_view message = failure.what();
  return message == answer_failure::closed || message == answer_failure::read_timeout ||
         message == answer_failure::undefined;
}

CookieTime now() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

}  // namespace

HttpClient::HttpClient(std::string host, std::uint16_t port, HttpLimits limits)
    : host_(std::move(host)),
      port_(port),
      limits_(limits),
      receive_buffer_(std::make_unique_for_overwrite<char[]>(receive_buffer_size)) {}

std::string HttpClient::fetch_page(std::string_view group_id, std::int32_t offset, std::string room) {
  const std::string request =
      request_head(request_target(page_path(group_id, offset)), host_, cookies_.cookie_list(host_, api_folder, now()));
  Exchange answer;
  try {
    answer = exchange(request, std::move(room));
  } catch (const SocketError& failure) {
    // Whatever broke the exchange leaves the connection in an unknown state.
    connection_.reset();
    throw FetchError(failure.what(), true);
  } catch (const AnswerError& failure) {
    connection_.reset();
    throw FetchError(failure.what(), is_passing(failure));
  } catch (...) {
    connection_.reset();
    throw;
  }
  if (!answer.head.succeeded())
    throw FetchError(answer.head.status_line, answer.head.status >= 500 && answer.head.status <= 599);
  return std::move(answer.body);
}

// A server closes a kept connection once it has lain idle for seconds, and
// says so in the answer's head when it closes at once. The poll costs every
// page round trips to the system (two under Wine), so a run's pages, which
// follow each other within milliseconds, are spared it.
Connection& HttpClient::open_connection() {
  const bool idle = std::chrono::steady_clock::now() - answered_ >= limits_.idle_check;
  if (connection_ && (!reusable_ || (idle && connection_->closed_by_peer()))) connection_.reset();
  if (!connection_) connection_ = connect_tcp(host_, port_, limits_.connect);
  return *connection_;
}

HttpClient::Exchange HttpClient::exchange(const std::string& request, std::string room) {
  Connection& connection = open_connection();
  reusable_ = false;
  connection.send_all(request.data(), request.size());

  ConnectionSource source(connection);
  AnswerReader reader(source, {receive_buffer_.get(), receive_buffer_size});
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
    answer.body = reader.read_body(answer.head, limits_.read, std::move(room));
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
