#include "page_text/whole_object.h"

#include <string>

#include "page_text/search_text.h"
#include "text/byte_blocks.h"

namespace quorix {
namespace {

constexpr std::string_view blanks = " \t\r\n";

// The walk through the bytes that shape the object.
class ObjectShape {
 public:
  enum class Step { goes_on, closed, broken };

  bool in_string() const { return in_string_; }
  void set_in_string(bool in_string) { in_string_ = in_string; }
  // Whether the byte at `at` is the one a backslash in a string takes.
  bool escaped(std::size_t at) const { return at == escaped_; }

  // Any byte, strings and escapes included.
  Step take(char byte, std::size_t at) {
    if (in_string_) {
      if (at == escaped_) return Step::goes_on;
      if (byte == '\\') escaped_ = at + 1;
      if (byte == '"') in_string_ = false;
      return Step::goes_on;
    }
    if (byte == '"') {
      in_string_ = true;
      return Step::goes_on;
    }
    return take_bracket(byte);
  }

  // A brace or bracket outside strings.
  Step take_bracket(char byte) {
    switch (byte) {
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
  std::size_t escaped_ = std::string_view::npos;
};

// Per block, the marks of the bytes inside strings, where no backslash
// escapes a quote: each quote flips in or out, so the marks are the running
// parity of the quotes (an opening quote inside, a closing one outside).
template <class Block>
struct QuoteParity;

template <>
struct QuoteParity<Sse2Block> {
  static constexpr Sse2Block::Marks all = 0xFFFF;
  static Sse2Block::Marks running(Sse2Block::Marks quotes) {
    for (unsigned shift = 1; shift < 16; shift *= 2) quotes ^= quotes << shift;
    return quotes & all;
  }
  static bool last(Sse2Block::Marks marks) { return (marks >> 15) & 1; }
};

template <>
struct QuoteParity<WordBlock> {
  static constexpr WordBlock::Marks all = words::high_bits;
  static WordBlock::Marks running(WordBlock::Marks quotes) {
    for (unsigned shift = 8; shift < 8 * words::size; shift *= 2) quotes ^= quotes << shift;
    return quotes & all;
  }
  static bool last(WordBlock::Marks marks) { return (marks >> (8 * words::size - 1)) & 1; }
};

// Blocks without a backslash take only their braces and brackets outside
// strings one at a time; the few with one take every byte that may shape
// the object.
template <class Block>
bool walk_to_the_closing_brace(std::string_view text) {
  using Parity = QuoteParity<Block>;
  if (text.empty() || text.front() != '{') return false;
  ObjectShape shape;
  const auto ends_here = [&](std::size_t at) {
    return text.find_first_not_of(blanks, at + 1) == std::string_view::npos;
  };
  const char* bytes = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  for (; size >= Block::size && i <= size - Block::size; i += Block::size) {
    const char* block = bytes + i;
    const auto quotes = Block::equal(block, '"');
    const auto backslashes = Block::equal(block, '\\');
    const auto brackets =
        Block::equal(block, '{') | Block::equal(block, '}') | Block::equal(block, '[') | Block::equal(block, ']');
    if (backslashes == 0 && !shape.escaped(i)) {
      const auto inside = Parity::running(quotes) ^ (shape.in_string() ? Parity::all : 0);
      for (auto marks = brackets & ~inside; marks != 0; marks &= marks - 1) {
        const std::size_t at = i + Block::first(marks);
        const auto step = shape.take_bracket(bytes[at]);
        if (step != ObjectShape::Step::goes_on) return step == ObjectShape::Step::closed && ends_here(at);
      }
      shape.set_in_string(Parity::last(inside));
      continue;
    }
    for (auto marks = quotes | backslashes | brackets; marks != 0; marks &= marks - 1) {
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
