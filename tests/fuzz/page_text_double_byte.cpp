// Every reading of a page text in a double-byte code page against a plain
// reference that first splits the text into characters and then matches the
// delimiters character by character. The first byte picks the lead bytes:
// those of code page 932 or of 936.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page_text/integer_conversion.h"
#include "page_text/page_text.h"

namespace {

using quorix::LeadBytes;

LeadBytes lead_bytes_of(bool chinese) {
  LeadBytes lead{};
  for (int byte = 0x81; byte <= 0xFE; ++byte)
    lead[static_cast<std::size_t>(byte)] = chinese || byte <= 0x9F || (byte >= 0xE0 && byte <= 0xFC);
  return lead;
}

constexpr std::size_t none = std::string_view::npos;

class Characters {
 public:
  Characters(std::string_view text, const LeadBytes& lead) : text_(text) {
    for (std::size_t at = 0; at < text.size();) {
      starts_.push_back(at);
      at += lead[static_cast<unsigned char>(text[at])] && at + 1 < text.size() ? 2 : 1;
    }
    starts_.push_back(text.size());
  }
  std::size_t count() const { return starts_.size() - 1; }
  // The byte of a one-byte character, or nothing.
  std::optional<char> byte(std::size_t i) const {
    if (starts_[i + 1] - starts_[i] != 1) return std::nullopt;
    return text_[starts_[i]];
  }
  bool is(std::size_t i, char c) const { return byte(i) == c; }
  // The first character at or after `from` where `ascii` starts, or none.
  std::size_t find(std::string_view ascii, std::size_t from) const {
    for (std::size_t i = from; i + ascii.size() <= count(); ++i) {
      std::size_t k = 0;
      while (k < ascii.size() && is(i + k, ascii[k])) ++k;
      if (k == ascii.size()) return i;
    }
    return none;
  }
  // The first quote at or after `from` behind an even run of backslashes.
  std::size_t closing_quote(std::size_t from) const {
    for (std::size_t i = from; i < count(); ++i) {
      if (!is(i, '"')) continue;
      std::size_t backslashes = 0;
      while (backslashes < i && is(i - 1 - backslashes, '\\')) ++backslashes;
      if (backslashes % 2 == 0) return i;
    }
    return none;
  }
  std::string_view slice(std::size_t first, std::size_t end) const {
    return text_.substr(starts_[first], starts_[end] - starts_[first]);
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

std::string reference_lines(const Characters& text) {
  std::string lines;
  for (std::size_t position = 0;;) {
    const auto uid = text.find(R"(uid":)", position);
    if (uid == none) return lines;
    const auto first = text.find(R"(,"first_name":")", uid + 5);
    if (first == none) return lines;
    const auto last = text.find(R"(","last_name":")", first + 15);
    if (last == none) return lines;
    const auto quote = text.closing_quote(last + 15);
    if (quote == none) return lines;
    lines.append(text.slice(uid + 5, first)).append(";");
    lines.append(text.slice(first + 15, last)).append(";");
    lines.append(text.slice(last + 15, quote)).append(";\n");
    position = quote + 1;
  }
}

std::string scanner_lines(std::string_view page_text, const LeadBytes& lead) {
  std::string lines;
  quorix::MemberScanner scanner(page_text, &lead);
  quorix::MemberFields fields;
  while (scanner.next(fields)) {
    quorix::append_member_line(lines, fields);
    lines += '\n';
  }
  return lines;
}

// The count, or the failure's message.
std::string reference_count(const Characters& text) {
  const auto prefix = text.find(R"({"response":{"count":)", 0);
  if (prefix == none) return "none";
  const auto end = text.find(R"(,")", prefix + 21);
  if (end == none) return "none";
  try {
    return std::to_string(quorix::str_to_int(text.slice(prefix + 21, end)));
  } catch (const std::exception& failure) {
    return failure.what();
  }
}

std::string count(std::string_view page_text, const LeadBytes& lead) {
  try {
    const auto value = quorix::member_count(page_text, &lead);
    return value ? std::to_string(*value) : "none";
  } catch (const std::exception& failure) {
    return failure.what();
  }
}

// The error envelope's code and text, each nothing when absent or empty.
struct Pieces {
  std::optional<std::string_view> code, text;
};

Pieces reference_pieces(const Characters& text) {
  Pieces pieces;
  if (const auto key = text.find(R"("error_code":)", 0); key != none) {
    for (std::size_t i = key + 13; i < text.count(); ++i) {
      if (text.is(i, ',') || text.is(i, '}')) {
        pieces.code = text.slice(key + 13, i);
        break;
      }
    }
  }
  if (const auto key = text.find(R"("error_msg":")", 0); key != none) {
    if (const auto quote = text.closing_quote(key + 13); quote != none) pieces.text = text.slice(key + 13, quote);
  }
  if (pieces.code && pieces.code->empty()) pieces.code.reset();
  if (pieces.text && pieces.text->empty()) pieces.text.reset();
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const LeadBytes japanese = lead_bytes_of(false);
  static const LeadBytes chinese = lead_bytes_of(true);
  const LeadBytes& lead = data[0] & 1 ? chinese : japanese;
  const std::string_view page_text(reinterpret_cast<const char*>(data + 1), size - 1);
  const Characters text(page_text, lead);

  if (scanner_lines(page_text, lead) != reference_lines(text)) std::abort();
  if (count(page_text, lead) != reference_count(text)) std::abort();
  if (quorix::has_invalid_group_marker(page_text, &lead) != (text.find(R"("error_msg":"Invalid group id")", 0) != none))
    std::abort();

  const auto error = quorix::api_error(page_text, &lead);
  if (!error || !page_text.starts_with(R"({"error":)")) return 0;
  // The whole message, so that an error text that reads like the fallback
  // is told apart from it.
  const Pieces pieces = reference_pieces(text);
  if (error->code != pieces.code.value_or("")) std::abort();
  std::string message = "Unexpected API answer";
  if (pieces.code || pieces.text) {
    message.clear();
    if (pieces.code) message.append("API Error # ").append(*pieces.code);
    if (pieces.code && pieces.text) message.append("\r\n");
    if (pieces.text) message.append(*pieces.text);
  }
  if (error->message != message) std::abort();
  return 0;
}
