// The block-at-a-time searches, on SSE2 and on the word-at-a-time fallback,
// against the library's own: every match in turn, as the scans walk the page
// text, and the count of a needle. The first byte says how long the needle
// is; the needle and then the text follow.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/byte_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view needle = rest.substr(0, data[0] % 24);
  const std::string_view text = rest.substr(needle.size());
  for (const bool sse2 : {true, false}) {
    quorix::use_sse2 = sse2;
    std::size_t count = 0;
    for (std::size_t from = 0;; ++from) {
      const std::size_t found = text.find(needle, from);
      if (quorix::find_text(text, needle, from) != found) std::abort();
      if (!needle.empty() && quorix::find_byte(text, needle[0], from) != text.find(needle[0], from)) std::abort();
      if (found == std::string_view::npos) break;
      from = found;
    }
    if (!needle.empty()) {
      for (auto at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size()))
        ++count;
      if (quorix::count_text(text, needle) != count) std::abort();
    }
  }
  return 0;
}
