/*
 * Parses HTTP/1.1 answers from a ByteSource through a ReceiveBuffer window bounded by begin_ and
 * end_. fill compacts the unread bytes to the buffer's front and receives more; read_line cuts
 * lines out of that window, read_one_head and read_head build an AnswerHead from them, and
 * read_body_into then picks the framing from that head. A success body with a length comes back as
 * a view into the buffer itself, while chunked, close-framed and failure bodies pass through
 * copy_bytes, which appends to the caller's string or discards. read_head must come before
 * read_body or skip_body, and a returned view must be used before the next read moves the buffer.
 */
#include "http/http_answer_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/ascii_text.h"

namespace quorix {
namespace {

// Chunk sizes above this are refused, which also keeps the running hex value in chunk_size far
// from overflowing 64 bits.
constexpr std::uint64_t max_chunk_size = 0x7fffffff;
// An announced length is only a claim: the buffer grows for a body by this
// much, or by as much as has arrived when that is more, never by the claim.
constexpr std::size_t growth_ahead = 1024 * 1024;

using ascii::same_letters;
using ascii::trimmed;

// Comma-separated, each element trimmed and compared in any letter case, so "keep-alive, Close"
// holds "close".
bool has_token(std::string_view list, std::string_view token) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (same_letters(trimmed(list.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// The number after the first space of the status line, up to the next space.
int status_code(std::string_view status_line) {
  const std::size_t space = status_line.find(' ');
  if (space == std::string_view::npos) return -1;
  std::string_view digits = status_line.substr(space + 1);
  // "HTTP/1.1 404 Not Found" gives 404; with no second space, find gives npos and the rest of the
  // line is the number; nine digits always fit an int.
  const auto code = ascii::decimal(digits.substr(0, digits.find(' ')), 9);
  return code ? static_cast<int>(*code) : -1;
}

// "1a;name=value" -> 26; extensions are ignored, anything else is refused.
std::optional<std::uint64_t> chunk_size(std::string_view line) {
  const std::string_view digits = trimmed(line.substr(0, line.find(';')));
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const auto digit = ascii::hex_digit(c);
    if (!digit) return std::nullopt;
    value = value * 16 + *digit;
    // Checked after each digit, so the value before multiplying is at most 0x7fffffff and the
    // product cannot overflow.
    if (value > max_chunk_size) return std::nullopt;
  }
  return value;
}

enum class Framing { none, length, chunked, until_close };

Framing framing_of(const AnswerHead& head, std::uint64_t& length) {
  // These statuses never carry a body, whatever their fields say.
  if ((head.status >= 100 && head.status < 200) || head.status == 204 || head.status == 304) return Framing::none;
  // Chunked is chosen before Content-Length is looked at, so it wins when both are present.
  if (const auto coding = head.field("Transfer-Encoding"); coding && has_token(*coding, "chunked"))
    return Framing::chunked;
  // An unreadable Content-Length falls through to until_close; a zero one means no body at all.
  if (const auto field = head.field("Content-Length")) {
    if (const auto value = ascii::decimal(*field, 18)) {
      length = *value;
      return length == 0 ? Framing::none : Framing::length;
    }
  }
  return Framing::until_close;
}

}  // namespace

std::optional<std::string_view> AnswerHead::field(std::string_view name) const {
  for (const auto& [field_name, value] : fields)
    if (same_letters(field_name, name)) return std::string_view(value);
  return std::nullopt;
}

std::vector<std::string_view> AnswerHead::values(std::string_view name) const {
  std::vector<std::string_view> found;
  for (const auto& [field_name, value] : fields)
    if (same_letters(field_name, name)) found.emplace_back(value);
  return found;
}

// Any nonempty Location turns even a 200 into a failure.
bool AnswerHead::succeeded() const {
  const bool redirected = std::any_of(fields.begin(), fields.end(), [](const auto& f) {
    return same_letters(f.first, "Location") && !f.second.empty();
  });
  return status >= 200 && status <= 299 && !redirected;
}

bool AnswerHead::asks_to_close() const {
  for (const auto& [name, value] : fields)
    if ((same_letters(name, "Connection") || same_letters(name, "Proxy-Connection")) && has_token(value, "close"))
      return true;
  return false;
}

// make_unique_for_overwrite leaves the bytes uninitialized; the reader only reads bytes it has
// received.
ReceiveBuffer::ReceiveBuffer()
    : bytes_(std::make_unique_for_overwrite<char[]>(receive_buffer_size)), size_(receive_buffer_size) {}

// kept must not exceed the old size or the new one; the old memory is freed, so earlier views into
// the buffer dangle.
void ReceiveBuffer::grow(std::size_t size, std::size_t kept) {
  auto bytes = std::make_unique_for_overwrite<char[]>(size);
  std::memcpy(bytes.get(), bytes_.get(), kept);
  bytes_ = std::move(bytes);
  size_ = size;
}

// own_buffer_ is declared before buffer_, so it exists when buffer_ is bound to it; that order
// must stay.
AnswerReader::AnswerReader(ByteSource& source)
    : source_(source), own_buffer_(std::make_unique<ReceiveBuffer>()), buffer_(*own_buffer_) {}

AnswerReader::AnswerReader(ByteSource& source, ReceiveBuffer& buffer) : source_(source), buffer_(buffer) {}

bool AnswerReader::fill(std::chrono::milliseconds wait_limit) {
  if (ended_) return false;
  // Moving the unread bytes to the front frees the whole tail for receiving; it overwrites bytes
  // before begin_, which is why a body view lasts only until the next read.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const std::ptrdiff_t got = source_.receive(buffer_.data() + end_, buffer_.size() - end_, wait_limit);
  if (got < 0) throw AnswerError(answer_failure::read_timeout);
  // Once ended_ is set, every later fill returns false without asking the source again.
  if (got == 0) {
    ended_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  return true;
}

std::optional<std::string> AnswerReader::read_line(std::chrono::milliseconds wait_limit) {
  std::size_t scanned = 0;
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const std::size_t unread = end_ - begin_;
    // scanned skips the bytes searched on earlier rounds, so each byte is looked at once.
    if (const void* lf = std::memchr(start + scanned, '\n', unread - scanned)) {
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      if (length > max_head_line) throw AnswerError(answer_failure::line_too_long);
      std::string line(start, length);
      begin_ += length + 1;
      // Both CRLF and a bare LF end a line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    // Without a newline, more than max_head_line unread bytes already mean a line too long, so a
    // server that sends no newline cannot fill memory.
    if (unread > max_head_line) throw AnswerError(answer_failure::line_too_long);
    scanned = unread;
    // When the source ends before a newline, the partial line stays unread and nothing is
    // returned.
    if (!fill(wait_limit)) return std::nullopt;
  }
}

AnswerHead AnswerReader::read_one_head(std::chrono::milliseconds wait_limit) {
  AnswerHead head;
  auto status_line = read_line(wait_limit);
  if (!status_line) throw AnswerError(answer_failure::closed);
  head.status_line = std::move(*status_line);
  head.status = status_code(head.status_line);
  std::size_t head_size = head.status_line.size();
  // An empty first line counts as a whole head with status -1 and no fields.
  if (head.status_line.empty()) {
    head.complete = true;
    return head;
  }
  while (auto line = read_line(wait_limit)) {
    if (line->empty()) {
      head.complete = true;
      break;
    }
    // Counts line contents without their line ends, from the status line on.
    head_size += line->size();
    if (head_size > max_head_size) throw AnswerError(answer_failure::head_too_large);
    const std::size_t colon = line->find(':');
    // Lines without a colon are skipped, not failed.
    if (colon == std::string::npos) continue;
    const std::string_view text(*line);
    head.fields.emplace_back(trimmed(text.substr(0, colon)), trimmed(text.substr(colon + 1)));
  }
  return head;
}

AnswerHead AnswerReader::read_head(std::chrono::milliseconds wait_limit) {
  for (;;) {
    AnswerHead head = read_one_head(wait_limit);
    // Only a complete 100 is skipped; other 1xx heads, and a 100 cut short, go back to the caller.
    if (head.status != 100 || !head.complete) return head;
  }
}

std::string_view AnswerReader::read_body(const AnswerHead& head, std::chrono::milliseconds wait_limit,
                                         std::string& gathered) {
  return read_body_into(head, wait_limit, &gathered);
}

void AnswerReader::skip_body(const AnswerHead& head, std::chrono::milliseconds wait_limit) {
  read_body_into(head, wait_limit, nullptr);
}

std::string_view AnswerReader::read_body_into(const AnswerHead& head, std::chrono::milliseconds wait_limit,
                                              std::string* keep) {
  std::uint64_t length = 0;
  const Framing framing = framing_of(head, length);
  // Clamps the 64-bit length where size_t is narrower.
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(length, SIZE_MAX));
  // Only a kept body with a length stays in the buffer; gathered is then left as it was.
  if (keep && framing == Framing::length) return receive_where_it_arrives(count, wait_limit);
  if (keep) keep->clear();
  switch (framing) {
    case Framing::none:
      break;
    case Framing::length:
      // A failure body is only drained: its status line says more than a cut.
      copy_bytes(count, wait_limit, nullptr);
      break;
    case Framing::chunked:
      read_chunks(wait_limit, keep);
      break;
    case Framing::until_close:
      // SIZE_MAX makes the copy run until the source ends.
      copy_bytes(SIZE_MAX, wait_limit, keep);
      break;
  }
  return keep ? std::string_view(*keep) : std::string_view();
}

// The body stays where its first bytes arrived, right after the head's, and
// the rest is received straight after them, so that nothing copies it. Never
// past its end: what follows is the next answer's. The buffer grows for a
// body longer than what is left of it, by as much as has arrived or by a
// growth step, whichever is more, since an announced length is only a claim.
// A body cut short would pass for a whole, smaller answer: it fails.
std::string_view AnswerReader::receive_where_it_arrives(std::size_t count, std::chrono::milliseconds wait_limit) {
  const std::size_t start = begin_;
  while (end_ - start < count) {
    if (ended_) throw AnswerError(answer_failure::closed);
    const std::size_t missing = count - (end_ - start);
    // Grows only when the buffer is full. From 256 KiB full with 10 MiB missing, the step is max(1
    // MiB, 256 KiB), giving 1.25 MiB; when that fills, the step is 1.25 MiB, so growth doubles
    // after the first step and never goes past what is missing.
    if (end_ == buffer_.size()) buffer_.grow(end_ + std::min(missing, std::max(growth_ahead, end_)), end_);
    const std::ptrdiff_t got =
        source_.receive(buffer_.data() + end_, std::min(missing, buffer_.size() - end_), wait_limit);
    if (got < 0) throw AnswerError(answer_failure::read_timeout);
    // A zero read marks the end; the next round then fails as closed unless the body is already
    // whole.
    if (got == 0) ended_ = true;
    end_ += static_cast<std::size_t>(got);
  }
  // The view stays valid until fill compacts the buffer or grow replaces it.
  begin_ = start + count;
  return {buffer_.data() + start, count};
}

// Copies up to `count` bytes, fewer when the source ends; returns how many.
std::size_t AnswerReader::copy_bytes(std::size_t count, std::chrono::milliseconds wait_limit, std::string* keep) {
  std::size_t copied = 0;
  while (copied < count) {
    // Receives only when nothing unread is left; at the source's end it stops short, and the
    // caller decides what the shortfall means.
    if (begin_ == end_ && !fill(wait_limit)) break;
    const std::size_t take = std::min(count - copied, end_ - begin_);
    if (keep) keep->append(buffer_.data() + begin_, take);
    begin_ += take;
    copied += take;
  }
  return copied;
}

void AnswerReader::read_chunks(std::chrono::milliseconds wait_limit, std::string* keep) {
  for (;;) {
    const auto size_line = read_line(wait_limit);
    if (!size_line) throw AnswerError(answer_failure::closed);
    const auto size = chunk_size(*size_line);
    if (!size) throw AnswerError(answer_failure::bad_chunk_size);
    // A zero-size chunk is the last; its trailers follow.
    if (*size == 0) break;
    const std::size_t count = static_cast<std::size_t>(*size);
    // The read_line here consumes the line end after the chunk's data, without checking that it is
    // empty.
    if (copy_bytes(count, wait_limit, keep) < count || !read_line(wait_limit))
      throw AnswerError(answer_failure::closed);
  }
  // Trailer fields carry nothing this client uses.
  for (;;) {
    const auto trailer = read_line(wait_limit);
    if (!trailer) throw AnswerError(answer_failure::closed);
    if (trailer->empty()) return;
  }
}

}  // namespace quorix
