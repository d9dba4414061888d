// The scanner against std::regex running the member pattern, with the last
// name ending at the first quote that no backslash escapes; and a page's
// block of lines, all of them and those of members not read yet, on SSE2 and
// on the word-at-a-time fallback, against the scanner's lines; and the
// block's CR LF, where given, against a count of them.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "page_text/page_text.h"
#include "text/byte_blocks.h"
#include "text/byte_search.h"

namespace {

// std::regex recurses once per character, so long inputs only run the scanner.
constexpr std::size_t longest_compared = 2048;

// The lines of the members `ids` takes, each asked in turn.
std::string scanner_lines(std::string_view page_text, quorix::AscendingIds* ids = nullptr) {
  std::string lines;
  quorix::MemberScanner scanner(page_text);
  quorix::MemberFields fields;
  while (scanner.next(fields)) {
    if (ids && !ids->keep(fields.uid)) continue;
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
    const auto breaks = quorix::append_member_lines(block, page_text);
    if (block != lines) std::abort();
    if (breaks && *breaks != quorix::count_text(block, "\r\n")) std::abort();
    // The page taken twice, as an answer asked again: while the ids ascend,
    // the second time leaves out the members read the first time.
    quorix::AscendingIds ids, expected_ids;
    std::string kept = "held\r\n", expected = "held\r\n";
    for (int answer = 0; answer < 2; ++answer) {
      ids.next_answer();
      expected_ids.next_answer();
      quorix::append_member_lines(kept, page_text, nullptr, ids);
      expected += scanner_lines(page_text, &expected_ids);
    }
    if (kept != expected) std::abort();
  }
  return 0;
}
