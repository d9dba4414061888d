#pragma once
// The member lines a page text gives, one string a member, as the tables
// write them.
#include <string>
#include <string_view>
#include <vector>

#include "page_text/page_text.h"

namespace quorix::test_support {

inline std::vector<std::string> member_lines(std::string_view page_text, const LeadBytes* lead_bytes = nullptr) {
  std::vector<std::string> lines;
  MemberScanner scanner(page_text, lead_bytes);
  MemberFields fields;
  while (scanner.next(fields)) {
    std::string line;
    append_member_line(line, fields);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace quorix::test_support
