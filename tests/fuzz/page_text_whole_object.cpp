// The whole-object reading of a page text against a plain recursive one,
// which splits the text into characters first. The first byte picks the
// code page (one byte a character, or the lead bytes of 932 or of 936) and
// the blocks the reading takes (SSE2 or the word-at-a-time fallback).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "page_text/whole_object.h"
#include "text/byte_blocks.h"

namespace {

using quorix::LeadBytes;

LeadBytes lead_bytes_of(bool chinese) {
  LeadBytes lead{};
  for (int byte = 0x81; byte <= 0xFE; ++byte)
    lead[static_cast<std::size_t>(byte)] = chinese || byte <= 0x9F || (byte >= 0xE0 && byte <= 0xFC);
  return lead;
}

// The text's characters: a one-byte character as its byte, a two-byte one as
// a zero, which shapes nothing.
std::vector<char> characters(std::string_view text, const LeadBytes* lead) {
  std::vector<char> out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool two_bytes = lead && (*lead)[static_cast<unsigned char>(text[at])] && at + 1 < text.size();
    out.push_back(two_bytes ? '\0' : text[at]);
    if (two_bytes) ++at;
  }
  return out;
}

using Text = std::vector<char>;

// Past the quote that closes the string opened before `at`: the first quote
// behind an even run of backslashes.
std::optional<std::size_t> past_string(const Text& text, std::size_t at) {
  for (; at < text.size(); ++at) {
    if (text[at] != '"') continue;
    std::size_t backslashes = 0;
    while (text[at - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return at + 1;
  }
  return std::nullopt;
}

// Past the `closer` of the brace or bracket opened before `at`.
std::optional<std::size_t> past_closer(const Text& text, std::size_t at, char closer) {
  while (at < text.size()) {
    const char c = text[at++];
    std::optional<std::size_t> next = at;
    if (c == '"') next = past_string(text, at);
    if (c == '{') next = past_closer(text, at, '}');
    if (c == '[') next = past_closer(text, at, ']');
    if (c == '}' || c == ']') return c == closer ? next : std::nullopt;
    if (!next) return std::nullopt;
    at = *next;
  }
  return std::nullopt;
}

bool reference_whole_object(const Text& text) {
  if (text.empty() || text[0] != '{') return false;
  const auto end = past_closer(text, 1, '}');
  if (!end) return false;
  for (std::size_t at = *end; at < text.size(); ++at)
    if (text[at] != ' ' && text[at] != '\t' && text[at] != '\r' && text[at] != '\n') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const LeadBytes japanese = lead_bytes_of(false);
  static const LeadBytes chinese = lead_bytes_of(true);
  const LeadBytes* lead = data[0] % 3 == 0 ? nullptr : data[0] % 3 == 1 ? &japanese : &chinese;
  quorix::use_sse2 = (data[0] & 0x80) == 0 && quorix::sse2_present();
  const std::string_view page_text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (quorix::is_whole_object(page_text, lead) != reference_whole_object(characters(page_text, lead))) std::abort();
  return 0;
}
