#include "page_text/whole_object.h"

#include <bit>
#include <vector>

#include "page_text/search_text.h"
#include "text/byte_blocks.h"

namespace quorix {
namespace {

constexpr std::string_view blanks = " \t\r\n";

// The walk through the bytes that shape the object. A brace needs no memory
// of its own: only how many braces are open above the innermost open
// bracket, which each bracket keeps for those below it. Pages open one
// bracket and thousands of braces.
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

  // A brace or bracket outside strings. The first byte taken is `{`, so the
  // depth is zero again only when a brace closes the last open one.
  Step take_bracket(char byte) {
    switch (byte) {
      case '{':
        ++open_braces_;
        return Step::goes_on;
      case '}':
        if (open_braces_ == 0) return Step::broken;
        --open_braces_;
        return open_braces_ == 0 && braces_below_brackets_.empty() ? Step::closed : Step::goes_on;
      case '[':
        braces_below_brackets_.push_back(open_braces_);
        open_braces_ = 0;
        return Step::goes_on;
      case ']':
        if (open_braces_ != 0 || braces_below_brackets_.empty()) return Step::broken;
        open_braces_ = braces_below_brackets_.back();
        braces_below_brackets_.pop_back();
        return Step::goes_on;
      default:
        return Step::goes_on;
    }
  }

 private:
  std::size_t open_braces_ = 0;                     // above the innermost open bracket
  std::vector<std::size_t> braces_below_brackets_;  // for each open bracket, innermost last
  bool in_string_ = false;
  std::size_t escaped_ = std::string_view::npos;
};

// The marks of the bytes of a stride that may shape the object: its quotes,
// and its braces, brackets and backslashes (with `|`, which the same test
// finds and which shapes nothing).
template <class Marks>
struct ShapingBytes {
  Marks quotes;
  Marks others;
};

// How far the walk looks at once: a machine word with the fallback; with
// SSE2 as many blocks as a word has bits (32 or 64 bytes), so that the
// quote parity and the loop's own steps cost once for them all.
// `running` gives the marks of the bytes inside strings where no backslash
// escapes a quote: each quote flips in or out, so the marks are the running
// parity of the quotes (an opening quote inside, a closing one outside).
template <class Block>
struct Stride;

template <>
struct Stride<WordBlock> {
  static constexpr std::size_t size = WordBlock::size;
  using Marks = WordBlock::Marks;
  static constexpr Marks all = words::high_bits;

  static ShapingBytes<Marks> read(const char* at) {
    return {WordBlock::equal(at, '"'), WordBlock::in_range_with_0x20(at, '{', '}')};
  }
  static Marks running(Marks quotes) {
    for (unsigned shift = 8; shift < 8 * size; shift *= 2) quotes ^= quotes << shift;
    return quotes & all;
  }
  static bool last(Marks marks) { return (marks >> (8 * size - 1)) & 1; }
  static std::size_t first(Marks marks) { return WordBlock::first(marks); }
};

template <>
struct Stride<Sse2Block> {
  using Marks = std::size_t;
  static constexpr unsigned bits = 8 * sizeof(Marks);
  static constexpr std::size_t size = bits;
  static constexpr Marks all = ~Marks{0};

  [[gnu::target("sse2")]] static ShapingBytes<Marks> read(const char* at) {
    ShapingBytes<Marks> marks{};
    for (unsigned shift = 0; shift < bits; shift += Sse2Block::size) {
      marks.quotes |= Marks{Sse2Block::equal(at + shift, '"')} << shift;
      marks.others |= Marks{Sse2Block::in_range_with_0x20(at + shift, '{', '}')} << shift;
    }
    return marks;
  }
  static Marks running(Marks quotes) {
    for (unsigned shift = 1; shift < bits; shift *= 2) quotes ^= quotes << shift;
    return quotes;
  }
  static bool last(Marks marks) { return marks >> (bits - 1); }
  static std::size_t first(Marks marks) { return static_cast<std::size_t>(std::countr_zero(marks)); }
};

// A stride whose backslashes all lie outside strings escapes no quote, so
// the quotes' running parity tells what lies inside strings, and only its
// braces and brackets outside them are taken one at a time. The first
// backslash inside a string lies inside by that parity too, as nothing
// before it was escaped: such a stride, rare in a page, takes every byte
// that may shape the object.
template <class Block>
bool walk_to_the_closing_brace(std::string_view text) {
  using Stride = Stride<Block>;
  if (text.empty() || text.front() != '{') return false;
  ObjectShape shape;
  const auto ends_here = [&](std::size_t at) {
    return text.find_first_not_of(blanks, at + 1) == std::string_view::npos;
  };
  const char* bytes = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  for (; size >= Stride::size && i <= size - Stride::size; i += Stride::size) {
    const auto marks = Stride::read(bytes + i);
    const auto inside = Stride::running(marks.quotes) ^ (shape.in_string() ? Stride::all : 0);
    if ((marks.others & inside) == 0 && !shape.escaped(i)) {
      for (auto outside = marks.others; outside != 0; outside &= outside - 1) {
        const std::size_t at = i + Stride::first(outside);
        const auto step = shape.take_bracket(bytes[at]);
        if (step != ObjectShape::Step::goes_on) return step == ObjectShape::Step::closed && ends_here(at);
      }
      shape.set_in_string(Stride::last(inside));
      continue;
    }
    for (auto shaping = marks.quotes | marks.others; shaping != 0; shaping &= shaping - 1) {
      const std::size_t at = i + Stride::first(shaping);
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
