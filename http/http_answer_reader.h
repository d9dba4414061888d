#pragma once
// Reads one HTTP/1.1 answer from a byte source: the head line by line, then
// the body as its framing says. Whatever the server sends, the memory it
// takes is bounded, except for the success body the caller asks for.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page_fetch/page_fetcher.h"

namespace quorix {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Bytes read into `buffer`, 0 once the source has ended, -1 when `limit`
  // passed without a byte.
  virtual std::ptrdiff_t receive(char* buffer, std::size_t size, std::chrono::milliseconds limit) = 0;
};

// The exchange broke down; the message is one of `answer_failure`.
class AnswerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// English on purpose, like every failure text: users know the failures by these words.
namespace answer_failure {
inline constexpr const char* closed = connection_closed;
inline constexpr const char* line_too_long = "Max line length exceeded.";
inline constexpr const char* head_too_large = "Max header size exceeded.";
inline constexpr const char* bad_chunk_size = "Invalid chunk size.";
inline constexpr const char* read_timeout = "Read Timeout";
inline constexpr const char* undefined = "Undefined situation";
}  // namespace answer_failure

inline constexpr std::size_t max_head_line = 16384;
inline constexpr std::size_t max_head_size = 1 << 20;
// Room for bytes received and not yet read: a whole page of the API (about
// 80 KB) comes in one read, and each read costs round trips to the system.
inline constexpr std::size_t receive_buffer_size = 256 * 1024;

// Memory for the bytes received and not yet read, which a client keeps from
// answer to answer so that no answer pays for its allocation. A success body
// with a length is read where it arrived, so the buffer grows for one longer
// than what is left of it.
class ReceiveBuffer {
 public:
  ReceiveBuffer();
  char* data() { return bytes_.get(); }
  std::size_t size() const { return size_; }
  // Grows to `size` bytes; the first `kept` of them stay as they are.
  void grow(std::size_t size, std::size_t kept);

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

struct AnswerHead {
  std::string status_line;                                  // as received, without its line end
  int status = -1;                                          // -1: no number after the first space
  std::vector<std::pair<std::string, std::string>> fields;  // name, trimmed value
  bool complete = false;                                    // the empty line that ends the head has arrived

  // The value of the first field called `name`, in any letter case.
  std::optional<std::string_view> field(std::string_view name) const;
  // The values of all fields called `name`, in any letter case, in order.
  std::vector<std::string_view> values(std::string_view name) const;
  // 2xx without a "Location": redirects, even disguised ones, are not followed.
  bool succeeded() const;
  // "Connection" or "Proxy-Connection" says "close".
  bool asks_to_close() const;
};

class AnswerReader {
 public:
  // With a buffer of its own: for the tests and the fuzzer, which read one
  // answer each.
  explicit AnswerReader(ByteSource& source);
  // Reads through a client's buffer.
  AnswerReader(ByteSource& source, ReceiveBuffer& buffer);

  // The head of the final answer; interim "100" heads are dropped. Each wait
  // for data lasts at most `wait_limit`. A head cut short by the end of the
  // source comes back with `complete` false.
  AnswerHead read_head(std::chrono::milliseconds wait_limit);
  // The body of a complete head with its framing removed, valid until the
  // next read from the buffer or the next change of `gathered`. A body with a
  // "Content-Length" stays where it was received, in the buffer; any other is
  // gathered into `gathered`, whose memory is reused: nothing of its former
  // bytes remains. A body that ends before its "Content-Length" or its last
  // chunk fails as `closed`; one framed only by the end of the source is
  // whatever arrived.
  std::string_view read_body(const AnswerHead& head, std::chrono::milliseconds wait_limit, std::string& gathered);
  // Reads the body and drops it: the body of a failure answer, whose status
  // says more than a cut, so one cut short of its "Content-Length" is no
  // failure here.
  void skip_body(const AnswerHead& head, std::chrono::milliseconds wait_limit);
  // The source has ended: the connection cannot carry another request.
  bool source_ended() const { return ended_; }

 private:
  bool fill(std::chrono::milliseconds wait_limit);
  std::optional<std::string> read_line(std::chrono::milliseconds wait_limit);
  AnswerHead read_one_head(std::chrono::milliseconds wait_limit);
  std::string_view read_body_into(const AnswerHead& head, std::chrono::milliseconds wait_limit, std::string* keep);
  std::string_view receive_where_it_arrives(std::size_t count, std::chrono::milliseconds wait_limit);
  std::size_t copy_bytes(std::size_t count, std::chrono::milliseconds wait_limit, std::string* keep);
  void read_chunks(std::chrono::milliseconds wait_limit, std::string* keep);

  ByteSource& source_;
  std::unique_ptr<ReceiveBuffer> own_buffer_;
  ReceiveBuffer& buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last received byte
  bool ended_ = false;
};

}  // namespace quorix
