// The scanner against std::regex running the member pattern, with the last
// name ending at the first quote that no backslash escapes; and a page's
// block of lines, all of them and those a filter keeps, on SSE2 and on the
// word-at-a-time fallback, against the scanner's lines.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "page_text/page_text.h"
#include "text/byte_blocks.h"

namespace {

// std::regex recurses once per character, so long inputs only run the scanner.
constexpr std::size_t longest_compared = 2048;

// Keeps every other member, the first among them.
class EveryOtherMember final : public quorix::MemberFilter {
 public:
  bool keep(std::string_view) override { return shown_++ % 2 == 0; }

 private:
  std::size_t shown_ = 0;
};

std::string scanner_lines(std::string_view page_text, bool every_other = false) {
  std::string lines;
  quorix::MemberScanner scanner(page_text);
  quorix::MemberFields fields;
  for (std::size_t i = 0; scanner.next(fields); ++i) {
    if (every_other && i % 2 == 1) continue;
    quorix::append_member_line(lines, fields);
    lines += "\r\n";
  }
  return lines;
}

std::string regex_lines(const std::string& page_text) {
  static const std::regex pattern(
      R"re(uid":([\s\S]*?),"first_name":"([\s\S]*?)","last_name":"((?:[^"\\]|\\[\s\S])*)")re");
  std::string lines;
  for (std::sregex_iterator it(page_text.begin(), page_text.end(), pattern), end; it != end; ++it) {
    lines += (*it)[1].str() + ';' + (*it)[2].str() + ';' + (*it)[3].str() + ";\r\n";
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string page_text(reinterpret_cast<const char*>(data), size);
  for (const bool sse2 : {true, false}) {
    quorix::use_sse2 = sse2;
    const std::string lines = scanner_lines(page_text);
    if (size <= longest_compared && lines != regex_lines(page_text)) std::abort();
    std::string block;
    quorix::append_member_lines(block, page_text);
    if (block != lines) std::abort();
    std::string kept = "held\r\n";
    EveryOtherMember filter;
    quorix::append_member_lines(kept, page_text, nullptr, filter);
    if (kept != "held\r\n" + scanner_lines(page_text, true)) std::abort();
  }
  return 0;
}
