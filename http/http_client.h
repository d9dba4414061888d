#pragma once
// The HTTP client for the members API, the run's page fetcher: one GET per
// page over a connection kept from page to page, with the cookies the
// answers set.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http/cookie_store.h"
#include "http/http_answer_reader.h"
#include "page_fetch/page_fetcher.h"
#include "platform/socket.h"

namespace quorix {

struct HttpLimits {
  std::chrono::milliseconds connect{15000};      // a connection attempt
  std::chrono::milliseconds read{30000};         // each wait to send, or for a head or a success body
  std::chrono::milliseconds failure_body{2000};  // each wait for the body of a failure answer
  // A kept connection idle this long is polled for a close before it carries
  // a request; one that answered a moment ago is taken as open.
  std::chrono::milliseconds idle_check{50};
};

class HttpClient : public PageFetcher {
 public:
  HttpClient(std::string host, std::uint16_t port, HttpLimits limits = {});

  void run_starts() override { address_.reset(); }
  // Throws FetchError with the failure's message: a socket error, one of
  // `answer_failure`, or the status line of a failure answer; a 5xx, 408 or
  // 429 status is passing. Its hints tell a 429, a "Retry-After" in seconds
  // on a 429 or 503, and a kept connection that was dead before it answered.
  std::string_view fetch_page(std::string_view group_id, std::int32_t offset,
                              const WhileFetchWaits& while_waiting) override;

 private:
  struct Exchange {
    AnswerHead head;
    std::string_view body;
  };

  Exchange exchange(const std::string& request, const WhileWaiting& while_waiting);
  Connection& open_connection(const WhileWaiting& while_waiting);

  std::string host_;
  std::uint16_t port_;
  // Looked up once a run: a lookup may stall, and a run's reconnects then
  // wait for nothing but their connection.
  std::optional<Ipv4Address> address_;
  HttpLimits limits_;
  std::unique_ptr<Connection> connection_;
  // A body with a length is handed out where it was received; one framed
  // otherwise is gathered into the string. Either stays until the next fetch.
  ReceiveBuffer receive_buffer_;
  std::string gathered_body_;
  bool reusable_ = false;
  bool kept_connection_ = false;                    // the exchange under way went out on a connection that had answered
  bool answer_begun_ = false;                       // a byte of its answer has arrived
  std::chrono::steady_clock::time_point answered_;  // when the last answer was read whole
  CookieStore cookies_;
};

}  // namespace quorix
