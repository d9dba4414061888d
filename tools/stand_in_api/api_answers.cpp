/*
 * Answers HTTP requests for one API method with pages of made-up group members, or with the faults
 * a group's plan asks for: API errors, odd statuses, HTML, chunked or cut bodies, dropped or
 * stalled connections. answer() splits the target, parses the plan, counts each request per group
 * and page so that a fault can hit only some tries, and builds the body after a fixed head room in
 * the caller's buffer. finish_answer then writes the head into the end of that room. The counters
 * and the rate window share one mutex, and the sessions another.
 */
#include "tools/stand_in_api/api_answers.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "tools/stand_in_api/group_listing.h"
#include "tools/stand_in_api/group_plan.h"
#include "tools/stand_in_api/query.h"
#include "tools/stand_in_api/synthetic_members.h"

namespace stand_in {
namespace {

// Only this path gets members; any other GET path is answered with status 404 and API error 3.
constexpr std::string_view members_path = "/method/groups.getMembers";
// Far more than any head this server writes.
constexpr std::size_t head_room = 1024;

// Phrase for the status line; any status not listed, such as 418, gets the word "Status".
std::string_view reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "Status";
  }
}

// Checks only each lead byte and the number of continuation bytes that follow it: 0x80 to 0xC1 and
// 0xF5 and up give -1. The length test comes before any read, so a lead of 0xE2 with one byte left
// fails without reading past the text.
bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    const int continuation = lead < 0x80   ? 0
                             : lead < 0xC2 ? -1
                             : lead < 0xE0 ? 1
                             : lead < 0xF0 ? 2
                             : lead < 0xF5 ? 3
                                           : -1;
    if (continuation < 0 || text.size() - i < static_cast<std::size_t>(continuation)) return false;
    for (int k = 0; k < continuation; ++k) {
      if ((static_cast<unsigned char>(text[i++]) & 0xC0) != 0x80) return false;
    }
  }
  return true;
}

// A JSON string's content; bytes that are not UTF-8 become U+FFFD.
void append_json_string(std::string& out, std::string_view text) {
  // Checked once for the whole text: one bad byte makes every byte at or above 0x80 an escape,
  // valid sequences included.
  const bool utf8 = is_utf8(text);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      constexpr char hex[] = "0123456789abcdef";
      out.append("\\u00");
      out.push_back(hex[byte >> 4]);
      out.push_back(hex[byte & 15]);
    } else if (byte >= 0x80 && !utf8) {
      out.append("\\ufffd");
    } else {
      out.push_back(c);
    }
  }
}

// The status stays 200: the error is in the body, which echoes every query parameter, escaped,
// after the two fixed entries.
void append_invalid_group(std::string& body, const QueryParams& params) {
  body.append(R"({"error":{"error_code":125,"error_msg":"Invalid group id","request_params":[)");
  body.append(R"({"key":"oauth","value":"1"},{"key":"method","value":"groups.getMembers"})");
  for (const auto& [name, value] : params) {
    body.append(R"(,{"key":")");
    append_json_string(body, name);
    body.append(R"(","value":")");
    append_json_string(body, value);
    body.append(R"("})");
  }
  body.append("]}}");
}

// The message is appended unescaped, so callers pass texts without quotes or backslashes.
void append_error(std::string& body, int code, std::string_view message) {
  body.append(R"({"error":{"error_code":)");
  body.append(std::to_string(code));
  body.append(R"(,"error_msg":")");
  body.append(message);
  body.append(R"("}})");
}

// Text for an API error code; any code not listed gets "Error".
std::string_view api_error_text(int code) {
  switch (code) {
    case 1:
      return "Unknown error occurred";
    case 5:
      return "User authorization failed: no access_token passed.";
    case 6:
      return "Too many requests per second";
    case 10:
      return "Internal server error";
    case 15:
      return "Access denied";
    case 125:
      return "Invalid group id";
    case 203:
      return "Доступ к группе запрещён";
    default:
      return "Error";
  }
}

// The status stays whatever the head already carries, 200 unless something set it.
void append_html(std::string& body) {
  body.append(
      "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n"
      "<body>\r\n<center><h1>502 Bad Gateway</h1></center>\r\n</body>\r\n</html>\r\n");
}

// For these two statuses finish_answer drops the body and answer_head writes neither a length nor
// a chunking header.
bool has_body(int status) { return status != 204 && status != 304; }

// Every 3xx status except 304 gets the same fixed Location header.
bool is_redirect(int status) { return status >= 300 && status <= 399 && status != 304; }

// When both are set, chunked wins over until_close; until_close alone leaves out Content-Length,
// so only the connection's close ends the body.
struct Head {
  int status = 200;
  bool chunked = false;
  bool until_close = false;  // no length: the body ends where the connection does
  bool close = false;
  std::string set_cookie;
  std::optional<std::uint32_t> retry_after;
};

// The sizes come from the whole body, computed once: a 70-byte body gives chunks of 10, 23 and 37
// bytes, with lengths written in lowercase hex as a, 17 and 25. Below 3 bytes both cuts are zero
// and a single chunk carries it all; an empty body is only the last chunk.
void append_chunked(std::string& out, std::string_view body) {
  const auto append_chunk = [&out](std::string_view chunk) {
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, chunk.size(), 16).ptr);
    out.append("\r\n");
    out.append(chunk);
    out.append("\r\n");
  };
  // Three chunks of unequal size, so a reader must join them.
  for (const auto size : {body.size() / 7, body.size() / 3}) {
    if (size == 0) continue;
    append_chunk(body.substr(0, size));
    body.remove_prefix(size);
  }
  if (!body.empty()) append_chunk(body);
  out.append("0\r\n\r\n");
}

// body_size becomes Content-Length only when there is a body, no chunking and no until_close.
// Retry-After goes out only with 429 or 503, whatever the plan holds.
std::string answer_head(const Head& head, std::size_t body_size) {
  std::string text;
  text.reserve(256);
  text.append("HTTP/1.1 ");
  text.append(std::to_string(head.status));
  text.push_back(' ');
  text.append(reason_phrase(head.status));
  text.append("\r\nServer: stand_in_api\r\nContent-Type: application/json; charset=utf-8\r\n");
  if (is_redirect(head.status)) text.append("Location: /method/moved\r\n");
  if (head.retry_after && (head.status == 429 || head.status == 503)) {
    text.append("Retry-After: ");
    text.append(std::to_string(*head.retry_after));
    text.append("\r\n");
  }
  if (!head.set_cookie.empty()) {
    text.append("Set-Cookie: session=");
    text.append(head.set_cookie);
    text.append("; path=/\r\n");
  }
  if (has_body(head.status) && head.chunked) {
    text.append("Transfer-Encoding: chunked\r\n");
  } else if (has_body(head.status) && !head.until_close) {
    text.append("Content-Length: ");
    text.append(std::to_string(body_size));
    text.append("\r\n");
  }
  text.append(head.close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n");
  return text;
}

// The body stands in `buffer.bytes` after the head room; the head is written
// into the room's end, so the answer is one run of bytes without a copy.
std::string_view finish_answer(AnswerBuffer& buffer, const Head& head) {
  auto& out = buffer.bytes;
  // Statuses without a body keep only the head room, so nothing follows the head.
  if (!has_body(head.status)) {
    out.resize(head_room);
  } else if (head.chunked) {
    buffer.chunked.clear();
    append_chunked(buffer.chunked, std::string_view(out).substr(head_room));
    out.resize(head_room);
    out.append(buffer.chunked);
  }
  const auto text = answer_head(head, out.size() - head_room);
  // The head must fit in the room: a 200-byte head starts at 824 and ends where the body begins.
  // The view stays valid until the buffer is next changed.
  const auto start = head_room - text.size();
  out.replace(start, text.size(), text);
  return std::string_view(out).substr(start);
}

// How much of a members page a cut right after a closing brace keeps: the
// brace after a name's fullwidth quote (a special member's), or the one that
// ends the member in the page's middle.
std::size_t kept_up_to_a_brace(std::string_view body, bool in_a_name) {
  // The marker is the three bytes before the brace, so adding 4 keeps the brace itself. Without a
  // name cut, or with no marker found, the first "},{" past the middle is kept through its "}"; if
  // there is none, half the body is kept.
  const auto brace = in_a_name ? body.find("\xEF\xBC\x82}") : std::string_view::npos;
  if (brace != std::string_view::npos) return brace + 4;
  const auto member_end = body.find("},{", body.size() / 2);
  return member_end == std::string_view::npos ? body.size() / 2 : member_end + 1;
}

}  // namespace

// Returns the count from before this request, so the first try gets 0 and each retry of the page
// one more; the key joins the group id and the page with "#".
std::uint32_t ApiAnswers::count_request(std::string_view group_id, std::uint64_t page) {
  const std::lock_guard lock(counts_mutex_);
  const auto key = std::string(group_id) + "#" + std::to_string(page);
  auto [entry, added] = requests_.try_emplace(key, 0);
  return entry->second++;
}

// Gives 0 on the first members answer, so the first listing is the group unchanged.
std::uint64_t ApiAnswers::count_members_answer(std::string_view group_id) {
  const std::lock_guard lock(counts_mutex_);
  auto [entry, added] = members_answers_.try_emplace(std::string(group_id), 0);
  return entry->second++;
}

// A sliding one-second window of accepted answers: stamps a second old or more are dropped first,
// and a refused request adds no stamp. A rate of 0 refuses every request.
bool ApiAnswers::within_rate(std::uint32_t rate) {
  const std::lock_guard lock(counts_mutex_);
  const auto now = std::chrono::steady_clock::now();
  while (!rated_answers_.empty() && now - rated_answers_.front() >= std::chrono::seconds(1)) rated_answers_.pop_front();
  if (rated_answers_.size() >= rate) return false;
  rated_answers_.push_back(now);
  return true;
}

std::string ApiAnswers::issue_session() {
  const std::lock_guard lock(sessions_mutex_);
  // Unpredictable enough that a client cannot pass by guessing.
  const auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The rising counter makes every token unique; the time part only adds variation.
  auto token = std::to_string(++next_session_) + "x" + std::to_string(seed % 1000000007);
  sessions_.insert(token);
  return token;
}

// Walks the ';'-separated pairs and trims only leading spaces; the value after "session=" must
// match an issued token exactly. std::less<> lets the set look up the view without building a
// string.
bool ApiAnswers::knows_session(std::string_view cookie_header) {
  const std::lock_guard lock(sessions_mutex_);
  while (!cookie_header.empty()) {
    const auto end = cookie_header.find(';');
    auto pair = cookie_header.substr(0, end);
    while (pair.starts_with(' ')) pair.remove_prefix(1);
    if (pair.starts_with("session=") && sessions_.contains(pair.substr(8))) return true;
    cookie_header = end == std::string_view::npos ? std::string_view{} : cookie_header.substr(end + 1);
  }
  return false;
}

Reply ApiAnswers::answer(const Request& request, AnswerBuffer& buffer) {
  auto& body = buffer.bytes;
  // The body is built after head_room spaces; finish_answer later overwrites the end of that room
  // with the head.
  body.assign(head_room, ' ');
  Head head;
  head.close = request.wants_close;
  bool closes_silently = false;
  const auto question = request.target.find('?');
  const auto path = request.target.substr(0, question);
  // The method is checked before the path, so a POST to any path gets 405.
  if (request.method != "GET") {
    head.status = 405;
    append_error(body, 405, "Method Not Allowed");
  } else if (path != members_path) {
    head.status = 404;
    append_error(body, 3, "Unknown method passed");
  } else {
    const auto params =
        parse_query(question == std::string_view::npos ? std::string_view{} : request.target.substr(question + 1));
    // A missing group_id is passed as empty text; when no plan comes back, the body is the
    // invalid-group error, still with status 200.
    const auto plan = parse_group_plan(param(params, "group_id").value_or(""));
    if (!plan) {
      append_invalid_group(body, params);
    } else {
      const auto offset = number_param(params, "offset", 0);
      // count is capped at page_size, so a larger count still yields at most one page.
      const auto count = std::min(number_param(params, "count", page_size), page_size);
      // A page asked again from a little earlier is still that page.
      const auto page = (offset + page_size - 1) / page_size;
      head.chunked = plan->chunked;
      head.close = head.close || plan->close;
      head.retry_after = plan->retry_after;
      closes_silently = plan->silent_close;
      // Refused before the request is counted, so a rate-limited try does not advance any later
      // fault's count; the status stays 200 with API error 6.
      if (plan->rate && !within_rate(*plan->rate)) {
        append_error(body, 6, api_error_text(6));
        return {Reply::Kind::answer, head.status, head.close || closes_silently, finish_answer(buffer, head)};
      }
      // Counted before the drop and stall checks, so those tries count as well.
      const auto earlier = count_request(param(params, "group_id").value_or(""), page);
      const auto api_error = std::find_if(plan->api_errors.begin(), plan->api_errors.end(),
                                          [&](const ApiErrorFault& f) { return f.where.hits(page, earlier); });
      const auto hits = [&](const std::vector<PageFault>& faults) {
        return std::any_of(faults.begin(), faults.end(), [&](const PageFault& f) { return f.hits(page, earlier); });
      };
      // Each cut kind implies the looser ones: a name cut is also a brace cut, a brace cut is a
      // close cut, and a close cut is a cut.
      const bool name_cut = hits(plan->name_cut_pages);
      const bool brace_cut = name_cut || hits(plan->member_cut_pages);
      const bool close_cut = brace_cut || hits(plan->close_cut_pages);
      const bool cut = close_cut || hits(plan->cut_pages);
      const auto page_status = std::find_if(plan->page_statuses.begin(), plan->page_statuses.end(),
                                            [&](const StatusFault& f) { return f.where.hits(page, earlier); });
      // Drop and stall carry no bytes and always close the connection.
      if (GroupPlan::has(plan->dropped_pages, page)) return {Reply::Kind::drop, 0, true, {}};
      if (GroupPlan::has(plan->stalled_pages, page)) return {Reply::Kind::stall, 0, true, {}};
      // A session is issued on every page-0 answer, errors included. Later pages need it unless an
      // API error or an HTML page is chosen first.
      if (plan->cookie && page == 0) head.set_cookie = issue_session();
      // The first match wins: API error, HTML, missing session, page status, failing page, group
      // status, then members unless the page is empty. An empty page is a 200 with an empty body.
      if (api_error != plan->api_errors.end()) {
        append_error(body, api_error->code, api_error_text(api_error->code));
      } else if (GroupPlan::has(plan->html_pages, page)) {
        append_html(body);
      } else if (plan->cookie && page != 0 && !knows_session(request.cookie)) {
        head.status = 403;
        append_error(body, 403, "Session cookie missing");
      } else if (page_status != plan->page_statuses.end()) {
        head.status = page_status->status;
        append_error(body, page_status->status, reason_phrase(page_status->status));
      } else if (GroupPlan::has(plan->failing_pages, page)) {
        head.status = 500;
        append_error(body, 500, "Internal Server Error");
      } else if (plan->status) {
        head.status = *plan->status;
        append_error(body, *plan->status, reason_phrase(*plan->status));
      } else if (!GroupPlan::has(plan->empty_pages, page)) {
        // With changes, the listing depends on how many members answers came before, so each such
        // answer can see a further-changed group.
        if (plan->changes.any()) {
          const GroupListing listing(*plan, count_members_answer(param(params, "group_id").value_or("")));
          append_members_page(body, listing, offset, count);
        } else {
          append_members_page(body, plan->size, offset, count);
        }
      }
      // A close cut sends neither a length nor chunking, so only the missing end of the body shows
      // the cut.
      if (close_cut) {
        head.chunked = false;
        head.until_close = true;
        head.close = true;
      }
      if (cut) {
        // Half the body, or up to a brace, then the connection ends: the
        // announced length, if any, is a lie; without one, only the body's
        // own end tells the cut.
        const auto body_size = body.size() - head_room;
        // For example, a 1000-byte body with a plain cut keeps 500 bytes; the head is kept whole,
        // and any Content-Length still says 1000.
        const auto kept =
            brace_cut ? kept_up_to_a_brace(std::string_view(body).substr(head_room), name_cut) : body_size / 2;
        const auto whole = finish_answer(buffer, head);
        return {Reply::Kind::answer, head.status, true, whole.substr(0, whole.size() - body_size + kept)};
      }
    }
  }
  // closes_silently ends the connection without telling the client: the head may still say
  // keep-alive.
  return {Reply::Kind::answer, head.status, head.close || closes_silently, finish_answer(buffer, head)};
}

}  // namespace stand_in
