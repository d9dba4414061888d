// Any answer converts, and its page text never holds a zero byte; text of
// bytes 1 to 127 comes through unchanged; and the one-pass conversion, on
// SSE2 and on the word-at-a-time fallback, gives exactly the bytes of
// decoding one character at a time to UTF-16 and converting that, where no
// best fit forges a delimiter.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "page_text/page_text.h"
#include "platform/ansi_code_page.h"
#include "text/byte_blocks.h"
#include "text/utf8_decoder.h"

namespace {

// A character whose best fit would forge a quote or a backslash is the
// default character instead.
std::string plain_conversion(std::string_view answer) {
  std::string bytes;
  for (std::size_t at = 0; at < answer.size();) {
    const quorix::Decoded decoded = quorix::decode_at(answer, at);
    char16_t pair[2];
    const std::size_t count = quorix::utf16_units(decoded.code_point, pair);
    if (count == 1 && quorix::delimiter_best_fits()[pair[0]])
      bytes += '?';
    else
      bytes += quorix::to_ansi(std::u16string_view(pair, count));
    at = decoded.next;
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const std::string expected = plain_conversion(answer);
  const bool ascii = std::all_of(answer.begin(), answer.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0 && byte < 0x80;
  });
  for (const bool sse2 : {true, false}) {
    quorix::use_sse2 = sse2;
    const auto page_text = quorix::convert_answer(answer);
    if (page_text.find('\0') != std::string::npos) std::abort();
    if (page_text.size() > answer.size()) std::abort();
    if (ascii && page_text != answer) std::abort();
    if (page_text != expected) std::abort();
  }
  return 0;
}
