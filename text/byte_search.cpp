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

// Two different bytes never overlap themselves, so their count is that of
// the places where both stand, taken a block at a time: the result list counts
// its CR LF so on every page.
template <class Block>
std::size_t count_pairs(std::string_view text, char first, char second) {
  const char* bytes = text.data();
  const std::size_t size = text.size();
  std::size_t count = 0;
  std::size_t i = 0;
  for (; size > Block::size && i < size - Block::size; i += Block::size) {
    // Pairs are few in a block: one step each.
    for (auto marks = Block::equal(bytes + i, first) & Block::equal(bytes + i + 1, second); marks != 0;
         marks &= marks - 1)
      ++count;
  }
  for (; i + 1 < size; ++i) count += bytes[i] == first && bytes[i + 1] == second;
  return count;
}

template <class Block>
std::size_t count_in(std::string_view text, std::string_view needle) {
  if (needle.size() == 2 && needle[0] != needle[1]) return count_pairs<Block>(text, needle[0], needle[1]);
  return count_each(text, needle);
}

// Built for SSE2 as a whole, so that the searches inline.
[[gnu::target("sse2"), gnu::flatten]] std::size_t count_with_sse2(std::string_view text, std::string_view needle) {
  return count_in<Sse2Block>(text, needle);
}

}  // namespace

std::size_t count_text(std::string_view text, std::string_view needle) {
  return use_sse2 ? count_with_sse2(text, needle) : count_in<WordBlock>(text, needle);
}

}  // namespace quorix
