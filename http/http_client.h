#pragma once
// The window's HTTP client for the members API: one GET per page over a
// connection kept from page to page, with the cookies the answers set.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "http/cookie_store.h"
#include "http/http_answer_reader.h"
#include "page_fetch/page_fetcher.h"
#include "platform/socket.h"

namespace quorix {

struct HttpLimits {
  std::chrono::milliseconds connect{15000};      // a connection attempt
  std::chrono::milliseconds read{30000};         // each wait for a head or a success body
  std::chrono::milliseconds failure_body{2000};  // each wait for the body of a failure answer
  // A kept connection idle this long is polled for a close before it carries
  // a request; one that answered a moment ago is taken as open.
  std::chrono::milliseconds idle_check{50};
};

class HttpClient : public PageFetcher {
 public:
  HttpClient(std::string host, std::uint16_t port, HttpLimits limits = {});

  // Throws FetchError with the failure's message: a socket error, one of
  // `answer_failure`, or the status line of a failure answer.
  std::string fetch_page(std::string_view group_id, std::int32_t offset, std::string room) override;

 private:
  struct Exchange {
    AnswerHead head;
    std::string body;
  };

  Exchange exchange(const std::string& request, std::string room);
  Connection& open_connection();

  std::string host_;
  std::uint16_t port_;
  HttpLimits limits_;
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<char[]> receive_buffer_;
  bool reusable_ = false;
  std::chrono::steady_clock::time_point answered_;  // when the last answer was read whole
  CookieStore cookies_;
};

}  // namespace quorix
