#include "text/byte_search.h"

namespace quorix {
namespace {

std::size_t count_each(std::string_view text, std::string_view needle) {
  std::size_t count = 0;
  for (auto at = find_text(text, needle, 0); at != std::string_view::npos;
       at = find_text(text, needle, at + needle.size()))
    ++count;
  return count;
}

// Built for SSE2 as a whole, so that the searches inline.
[[gnu::target("sse2"), gnu::flatten]] std::size_t count_each_with_sse2(std::string_view text, std::string_view needle) {
  return count_each(text, needle);
}

}  // namespace

std::size_t count_text(std::string_view text, std::string_view needle) {
  return use_sse2 ? count_each_with_sse2(text, needle) : count_each(text, needle);
}

}  // namespace quorix
