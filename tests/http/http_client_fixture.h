#pragma once
// What the HTTP client's tests share: the client against a scripted server
// with short limits, the request head it must send, and a fetch that gives
// the body or the failure's message.
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

#include "http/http_client.h"
#include "tests/support/scripted_server.h"

namespace quorix {

// The names every test of the client uses, the script steps as server::send().
using namespace std::chrono_literals;
using test_support::ConnectionScript;
using test_support::RecordedRequest;
using test_support::ScriptedServer;
namespace server = quorix::test_support;

inline constexpr HttpLimits short_limits{std::chrono::milliseconds(2000), std::chrono::milliseconds(1000),
                                         std::chrono::milliseconds(300)};

inline std::string head_for(const std::string& query, const std::string& cookie_line = "") {
  return "GET /method/groups.getMembers?" + query +
         " HTTP/1.1\r\n"
         "Content-Type: text/html\r\n"
         "Host: 127.0.0.1\r\n"
         "Accept: text/html, */*\r\n"
         "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n" +
         cookie_line + "\r\n";
}

inline std::string page_query(const std::string& id, int page) {
  return "group_id=" + id + "&offset=" + std::to_string(page * 1000) + "&count=1000&fields=sex";
}

// Page `page`'s answer prefixed "body:", or the failure's message.
inline std::string fetch(HttpClient& client, std::string_view group_id, int page) {
  try {
    return "body:" + std::string(client.fetch_page(group_id, page * page_size, {}));
  } catch (const std::runtime_error& e) {
    return e.what();
  }
}

inline HttpClient client_of(const ScriptedServer& s) { return HttpClient("127.0.0.1", s.port(), short_limits); }

inline const std::string ok_hello = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
inline const std::string long_field = "X: " + std::string(16385 - 4, 'x') + "\r\n";

}  // namespace quorix
