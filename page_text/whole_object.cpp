#include "page_text/whole_object.h"

#include <string>

#include "page_text/search_text.h"
#include "text/byte_blocks.h"

namespace quorix {
namespace {

constexpr std::string_view blanks = " \t\r\n";

// The walk through the bytes that shape the object, one at a time.
class ObjectShape {
 public:
  enum class Step { goes_on, closed, broken };

  Step take(char byte, std::size_t at) {
    if (in_string_) {
      if (at == escaped_) return Step::goes_on;
      if (byte == '\\') escaped_ = at + 1;
      if (byte == '"') in_string_ = false;
      return Step::goes_on;
    }
    switch (byte) {
      case '"':
        in_string_ = true;
        return Step::goes_on;
      case '{':
        closers_.push_back('}');
        return Step::goes_on;
      case '[':
        closers_.push_back(']');
        return Step::goes_on;
      case '}':
      case ']':
        if (closers_.empty() || closers_.back() != byte) return Step::broken;
        closers_.pop_back();
        return closers_.empty() ? Step::closed : Step::goes_on;
      default:
        return Step::goes_on;
    }
  }

 private:
  std::string closers_;  // what each open brace or bracket waits for, innermost last
  bool in_string_ = false;
  std::size_t escaped_ = std::string_view::npos;  // the byte a backslash in a string takes
};

// Only the bytes that may shape the object are looked at, found a block at a time.
template <class Block>
bool walk_to_the_closing_brace(std::string_view text) {
  if (text.empty() || text.front() != '{') return false;
  ObjectShape shape;
  const auto ends_here = [&](std::size_t at) {
    return text.find_first_not_of(blanks, at + 1) == std::string_view::npos;
  };
  const char* bytes = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  for (; size >= Block::size && i <= size - Block::size; i += Block::size) {
    auto marks = Block::equal(bytes + i, '"') | Block::equal(bytes + i, '\\') | Block::equal(bytes + i, '{') |
                 Block::equal(bytes + i, '}') | Block::equal(bytes + i, '[') | Block::equal(bytes + i, ']');
    for (; marks != 0; marks &= marks - 1) {
      const std::size_t at = i + Block::first(marks);
      const auto step = shape.take(bytes[at], at);
      if (step != ObjectShape::Step::goes_on) return step == ObjectShape::Step::closed && ends_here(at);
    }
  }
  for (; i < size; ++i) {
    const auto step = shape.take(bytes[i], i);
    if (step != ObjectShape::Step::goes_on) return step == ObjectShape::Step::closed && ends_here(i);
  }
  return false;
}

[[gnu::target("sse2"), gnu::flatten]] bool walk_to_the_closing_brace_with_sse2(std::string_view text) {
  return walk_to_the_closing_brace<Sse2Block>(text);
}

}  // namespace

bool is_whole_object(std::string_view page_text, const LeadBytes* lead_bytes) {
  const SearchText search(page_text, lead_bytes);
  if (use_sse2) return walk_to_the_closing_brace_with_sse2(search.bytes());
  return walk_to_the_closing_brace<WordBlock>(search.bytes());
}

}  // namespace quorix
