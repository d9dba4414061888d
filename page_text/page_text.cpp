#include "page_text/page_text.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "page_text/cyrillic_letters.h"
#include "page_text/integer_conversion.h"
#include "platform/ansi_code_page.h"
#include "text/byte_search.h"
#include "text/utf8_decoder.h"
#include "text/words.h"

namespace quorix {
namespace {

constexpr std::string_view invalid_group_marker = R"("error_msg":"Invalid group id")";
constexpr std::string_view count_prefix = R"({"response":{"count":)";
constexpr std::string_view count_end = R"(,")";
constexpr byte_search::ShortNeedle uid_key{R"(uid":)"};
constexpr byte_search::ShortNeedle first_name_key{R"(,"first_name":")"};
constexpr byte_search::ShortNeedle last_name_key{R"(","last_name":")"};
constexpr std::string_view members_page_start = R"({"response":)";
constexpr std::string_view error_envelope_start = R"({"error":)";
constexpr std::string_view error_code_key = R"("error_code":)";
constexpr std::string_view error_text_key = R"("error_msg":")";
constexpr std::size_t not_found = std::string_view::npos;

// The position of the nearest quote at or after `from` that an even number of
// backslashes (none included) precedes.
template <class Block>
std::size_t find_closing_quote(std::string_view text, std::size_t from) {
  for (auto quote = byte_search::find_byte_in<Block>(text, '"', from); quote != not_found;
       quote = byte_search::find_byte_in<Block>(text, '"', quote + 1)) {
    std::size_t backslashes = 0;
    while (backslashes < quote && text[quote - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return quote;
  }
  return not_found;
}

// Where one member's matches lie in the searched text.
struct MemberPlaces {
  std::size_t uid_start, first_name_key, first_name_start, last_name_key, last_name_start, quote;
};

// The member's matches at or after `from`, as MemberScanner describes them.
template <class Block>
bool find_member(std::string_view searched, std::size_t from, MemberPlaces& member) {
  const auto uid = byte_search::find_short_in<Block>(searched, uid_key, from);
  if (uid == not_found) return false;
  member.uid_start = uid + uid_key.text.size();
  // The last name's delimiter is looked for from the uid on, beside the
  // first name's rather than after it: the nearest one after the first
  // name's delimiter is the same either way, and the two searches need not
  // wait for each other. Only one found too soon is looked for again.
  member.first_name_key = byte_search::find_short_in<Block>(searched, first_name_key, member.uid_start);
  member.last_name_key = byte_search::find_short_in<Block>(searched, last_name_key, member.uid_start);
  if (member.first_name_key == not_found || member.last_name_key == not_found) return false;
  member.first_name_start = member.first_name_key + first_name_key.text.size();
  if (member.last_name_key < member.first_name_start)
    member.last_name_key = byte_search::find_short_in<Block>(searched, last_name_key, member.first_name_start);
  if (member.last_name_key == not_found) return false;
  member.last_name_start = member.last_name_key + last_name_key.text.size();
  member.quote = find_closing_quote<Block>(searched, member.last_name_start);
  return member.quote != not_found;
}

[[gnu::target("sse2"), gnu::flatten]] bool find_member_with_sse2(std::string_view searched, std::size_t from,
                                                                 MemberPlaces& member) {
  return find_member<Sse2Block>(searched, from, member);
}

MemberFields fields_of(std::string_view page_text, const MemberPlaces& member) {
  const char* text = page_text.data();
  return {{text + member.uid_start, member.first_name_key - member.uid_start},
          {text + member.first_name_start, member.last_name_key - member.first_name_start},
          {text + member.last_name_start, member.quote - member.last_name_start}};
}

// The error code as the envelope writes it: up to the next `,` or `}`.
// Positions come from the searched bytes, the text from the page text.
std::optional<std::string_view> error_code(std::string_view searched, std::string_view page_text) {
  const auto key = searched.find(error_code_key);
  if (key == not_found) return std::nullopt;
  const auto start = key + error_code_key.size();
  const auto end = searched.find_first_of(",}", start);
  if (end == not_found) return std::nullopt;
  return page_text.substr(start, end - start);
}

// The error text, escapes kept as they stand.
std::optional<std::string_view> error_text(std::string_view searched, std::string_view page_text) {
  const auto key = searched.find(error_text_key);
  if (key == not_found) return std::nullopt;
  const auto start = key + error_text_key.size();
  const auto end =
      use_sse2 ? find_closing_quote<Sse2Block>(searched, start) : find_closing_quote<WordBlock>(searched, start);
  if (end == not_found) return std::nullopt;
  return page_text.substr(start, end - start);
}

// uid;first name;last name; and then `end`. The fields are short: copied a
// word at a time, the line costs one call where seven appends cost seven.
void append_line(std::string& out, const MemberFields& fields, std::string_view end) {
  const std::size_t at = out.size();
  out.append(fields.uid.size() + fields.first_name.size() + fields.last_name.size() + 3 + end.size(), ';');
  char* line = out.data() + at;
  for (const std::string_view field : {fields.uid, fields.first_name, fields.last_name}) {
    words::copy_short(line, field.data(), field.size());
    line += field.size() + 1;
  }
  words::copy_short(line, end.data(), end.size());
}

// Writes the page text into a buffer of one byte per answer byte, which is
// always enough: every character takes at least one byte of UTF-8, and one
// above U+FFFF, four bytes, gives at most two.
struct SingleByteOut {
  char* bytes;
  const SingleByteTable& table;
  void ascii(const unsigned char* run, std::size_t count) {
    words::copy_short(bytes, reinterpret_cast<const char*>(run), count);
    bytes += count;
  }
  void code_point(char32_t c) {
    if (c <= 0xFFFF) {
      *bytes++ = table[c];
      return;
    }
    // The surrogate pair goes as a pair, as the code page's conversion takes it.
    char16_t units[2];
    const std::string pair = to_ansi(std::u16string_view(units, utf16_units(c, units)));
    std::memcpy(bytes, pair.data(), pair.size());
    bytes += pair.size();
  }
};

// UTF-16 for a multi-byte code page's conversion; a unit whose best fit
// would forge a delimiter goes as "?".
struct MultiByteUnitsOut : Utf16Out {
  const UnitSet& delimiter_best_fits;
  void code_point(char32_t c) { Utf16Out::code_point(c <= 0xFFFF && delimiter_best_fits[c] ? U'?' : c); }
};

// Any code page of more than one byte a character: the system's conversion
// of the whole text. Out of line, so that the single-byte path of
// convert_answer compiles as it does without it.
[[gnu::noinline]] std::string convert_to_multi_byte(std::string_view answer) {
  std::u16string units(answer.size(), u'\0');
  MultiByteUnitsOut out{{units.data()}, delimiter_best_fits()};
  decode_utf8_into(answer, out);
  units.resize(static_cast<std::size_t>(out.units - units.data()));
  return to_ansi(units);
}

// The conversion with a single-byte code page, in one pass.
void convert_single_byte_in_words(std::string_view answer, std::string& room, const SingleByteTable& table) {
  room.resize(answer.size());
  SingleByteOut out{room.data(), table};
  decode_utf8_into<WordBlock>(answer, out);
  room.resize(static_cast<std::size_t>(out.bytes - room.data()));
}

// Writes the 16 bytes at `from` to `to` whatever they are, and returns how
// many of them begin with ASCII characters (the zero byte is a fault).
[[gnu::target("sse2")]] std::size_t copy_ascii_block(const unsigned char* from, char* to) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block);
  // Signed, the bytes 1 to 127 are the ones above zero; the bits above the
  // block's are set, so a block of ASCII gives 16.
  const auto stops = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(block, _mm_setzero_si128())));
  return static_cast<std::size_t>(std::countr_zero(stops));
}

// The same a block at a time. Each block is written to the room whatever
// it holds and kept as far as it is ASCII; where a run of ASCII ends, a block
// of Cyrillic letters converts at once, so a page of Cyrillic names goes
// without a test of each byte or a separate copy. The bytes written trail
// the bytes read, so the blocks written ahead stay inside the room. Where
// neither takes a byte, another character goes the way of one character at
// a time, as do the last bytes.
[[gnu::target("sse2"), gnu::flatten]] void convert_single_byte_with_sse2(std::string_view answer, std::string& room,
                                                                         const SingleByteTable& table) {
  room.resize(answer.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(answer.data());
  const std::size_t size = answer.size();
  const std::optional<unsigned char> cyrillic_start = cyrillic_letters_start(table);
  SingleByteOut out{room.data(), table};
  std::size_t i = 0;
  constexpr std::size_t step_reach = 2 * Sse2Block::size;
  while (size - i >= step_reach) {
    const std::size_t ascii = copy_ascii_block(bytes + i, out.bytes);
    out.bytes += ascii;
    if (ascii == Sse2Block::size) {
      i += Sse2Block::size;
      continue;
    }
    i += ascii;
    std::size_t letters = 0;
    if (cyrillic_start) letters = convert_cyrillic_block(bytes + i, out.bytes, *cyrillic_start);
    i += 2 * letters;
    out.bytes += letters;
    if (ascii + letters == 0) i = decode_other_characters(answer, i, out);
  }
  const std::string_view rest = answer.substr(i);
  decode_utf8_into<WordBlock>(rest, out);
  room.resize(static_cast<std::size_t>(out.bytes - room.data()));
}

// Writes member lines straight into the list's text, each field in whole
// blocks of 16 bytes: a line costs no branch on its fields' lengths. Those
// copies run past the field, so the text is grown ahead of the writing, a
// step at a time within the room the list made, and cut back at the end.
// Each block copied is looked at for a CR on the way, so that the lines'
// CR LF need no count of their own unless a field may hold one.
template <class Block>
class LineWriter {
 public:
  LineWriter(std::string& out, std::string_view page_text) : out_(out), page_text_(page_text), written_(out.size()) {}
  ~LineWriter() { out_.resize(written_); }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // True when a field may hold a CR: a block may have met one past its field.
  bool append(const MemberPlaces& member) {
    const MemberFields fields = fields_of(page_text_, member);
    const std::size_t size = fields.uid.size() + fields.first_name.size() + fields.last_name.size() + 5;
    if (out_.size() - written_ < size + overrun) grow(size + overrun);
    // Every field lies before the closing quote: blocks read up to 15 bytes
    // past it stay inside the page text, but for the last member or so.
    char* line = out_.data() + written_;
    written_ += size;
    if (page_text_.size() - member.quote > overrun) return write_line<copy_in_blocks>(line, fields);
    return write_line<copy_short>(line, fields);
  }

 private:
  static constexpr std::size_t overrun = 16;
  // The text is grown by at most this much beyond a line's need.
  static constexpr std::size_t growth_step = 4096;

  // Whole blocks of 16 bytes, at least one; marks where any of them holds a CR.
  static typename Block::Marks copy_in_blocks(char* to, const char* from, std::size_t count) {
    std::size_t k = 0;
    typename Block::Marks crs = 0;
    do {
      // A word block looks at less than the 16 bytes copied.
      for (std::size_t at = 0; at < 16; at += Block::size) crs |= Block::equal(from + k + at, '\r');
      Block::copy_16(to + k, from + k);
      k += 16;
    } while (k < count);
    return crs;
  }

  static bool copy_short(char* to, const char* from, std::size_t count) {
    words::copy_short(to, from, count);
    return std::string_view(from, count).find('\r') != not_found;
  }

  template <auto copy>
  static auto write_field(char*& line, std::string_view field) {
    const auto crs = copy(line, field.data(), field.size());
    line[field.size()] = ';';
    line += field.size() + 1;
    return crs;
  }

  template <auto copy>
  static bool write_line(char* line, const MemberFields& fields) {
    const auto crs = write_field<copy>(line, fields.uid) | write_field<copy>(line, fields.first_name) |
                     write_field<copy>(line, fields.last_name);
    std::memcpy(line, "\r\n", 2);
    return crs != 0;
  }

  void grow(std::size_t need) {
    const std::size_t spare = out_.capacity() - out_.size();
    out_.resize(out_.size() + std::max(need, std::min(spare, growth_step)));
  }

  std::string& out_;
  std::string_view page_text_;
  std::size_t written_;
};

// Takes every member.
struct EveryMember {
  static bool keep(std::string_view) { return true; }
};

// The member lines of a page that `keep` wants, each followed by CR LF, and
// their CR LF as append_member_lines gives them. The searches it makes take
// the block `Block`, chosen by `use_sse2` below. `keep` is worked on in a
// copy, which the compiler may hold in registers: the bytes written might
// alias the caller's, which would cost a store and a load each member. A
// write that throws leaves the caller's as it was, as it leaves no lines.
template <class Block, class Keep>
std::optional<std::size_t> append_each_member_line(std::string& out, std::string_view page_text,
                                                   const LeadBytes* lead_bytes, Keep& kept) {
  Keep keep = kept;
  const SearchText search(page_text, lead_bytes);
  LineWriter<Block> lines(out, page_text);
  MemberPlaces member;
  std::size_t count = 0;
  bool crs = false;
  for (std::size_t from = 0; find_member<Block>(search.bytes(), from, member); from = member.quote + 1) {
    if (keep.keep(std::string_view(page_text.data() + member.uid_start, member.first_name_key - member.uid_start))) {
      crs |= lines.append(member);
      ++count;
    }
  }
  kept = keep;
  if (crs) return std::nullopt;
  return count;
}

template <class Keep>
[[gnu::target("sse2"), gnu::flatten]] std::optional<std::size_t> append_each_member_line_with_sse2(
    std::string& out, std::string_view page_text, const LeadBytes* lead_bytes, Keep& keep) {
  return append_each_member_line<Sse2Block>(out, page_text, lead_bytes, keep);
}

// Built as a whole as well: the searches inline with their needles.
template <class Keep>
[[gnu::flatten]] std::optional<std::size_t> append_each_member_line_in_words(std::string& out,
                                                                             std::string_view page_text,
                                                                             const LeadBytes* lead_bytes, Keep& keep) {
  return append_each_member_line<WordBlock>(out, page_text, lead_bytes, keep);
}

template <class Keep>
std::optional<std::size_t> append_kept_member_lines(std::string& out, std::string_view page_text,
                                                    const LeadBytes* lead_bytes, Keep& keep) {
  if (use_sse2) return append_each_member_line_with_sse2(out, page_text, lead_bytes, keep);
  return append_each_member_line_in_words(out, page_text, lead_bytes, keep);
}

// The text between the first count prefix and the nearest `,"` after it.
std::optional<std::string_view> count_text(std::string_view page_text, const LeadBytes* lead_bytes) {
  const SearchText search(page_text, lead_bytes);
  const auto prefix = find_text(search.bytes(), count_prefix, 0);
  if (prefix == not_found) return std::nullopt;
  const auto start = prefix + count_prefix.size();
  const auto end = find_text(search.bytes(), count_end, start);
  if (end == not_found) return std::nullopt;
  return page_text.substr(start, end - start);
}

}  // namespace

std::optional<ApiError> api_error(std::string_view page_text, const LeadBytes* lead_bytes) {
  if (page_text.starts_with(members_page_start)) return std::nullopt;
  ApiError error{{}, "Unexpected API answer"};
  if (!page_text.starts_with(error_envelope_start)) return error;
  const SearchText search(page_text, lead_bytes);
  // An empty piece says nothing.
  auto code = error_code(search.bytes(), page_text);
  auto text = error_text(search.bytes(), page_text);
  if (code && code->empty()) code.reset();
  if (text && text->empty()) text.reset();
  if (!code && !text) return error;
  error.message.clear();
  if (code) {
    error.code = *code;
    error.message.append("API Error # ").append(*code);
  }
  if (code && text) error.message.append("\r\n");
  if (text) error.message.append(*text);
  return error;
}

// With a single-byte code page, one pass and no UTF-16 page in between; the
// bytes are the same as by the UTF-16 way, which any other code page takes.
// A page's worth of fresh memory costs page faults on every page; the room a
// former page text held costs none.
std::string convert_answer(std::string_view answer, std::string room) {
  const SingleByteTable* table = single_byte_table();
  if (!table) return convert_to_multi_byte(answer);
  if (use_sse2) {
    convert_single_byte_with_sse2(answer, room, *table);
  } else {
    convert_single_byte_in_words(answer, room, *table);
  }
  return room;
}

bool has_invalid_group_marker(std::string_view page_text, const LeadBytes* lead_bytes) {
  const SearchText search(page_text, lead_bytes);
  return find_text(search.bytes(), invalid_group_marker, 0) != not_found;
}

std::optional<std::int32_t> member_count(std::string_view page_text, const LeadBytes* lead_bytes) {
  const auto text = count_text(page_text, lead_bytes);
  if (!text) return std::nullopt;
  return str_to_int(*text);
}

std::optional<std::int32_t> readable_member_count(std::string_view page_text, const LeadBytes* lead_bytes) {
  const auto text = count_text(page_text, lead_bytes);
  if (!text) return std::nullopt;
  return integer_value(*text);
}

MemberScanner::MemberScanner(std::string_view page_text, const LeadBytes* lead_bytes)
    : text_(page_text), search_(page_text, lead_bytes) {}

// When the nearest delimiters fail after one `uid":`, they fail after every
// later one too, so a failed match ends the scan for good.
bool MemberScanner::next(MemberFields& out) {
  MemberPlaces member;
  const bool found = use_sse2 ? find_member_with_sse2(search_.bytes(), position_, member)
                              : find_member<WordBlock>(search_.bytes(), position_, member);
  if (!found) {
    position_ = text_.size();
    return false;
  }
  out = fields_of(text_, member);
  position_ = member.quote + 1;
  return true;
}

std::optional<std::size_t> append_member_lines(std::string& out, std::string_view page_text,
                                               const LeadBytes* lead_bytes) {
  EveryMember every;
  return append_kept_member_lines(out, page_text, lead_bytes, every);
}

std::optional<std::size_t> append_member_lines(std::string& out, std::string_view page_text,
                                               const LeadBytes* lead_bytes, AscendingIds& ids) {
  return append_kept_member_lines(out, page_text, lead_bytes, ids);
}

void append_member_line(std::string& out, const MemberFields& fields) { append_line(out, fields, {}); }

}  // namespace quorix
