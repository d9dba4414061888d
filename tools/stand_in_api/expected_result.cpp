#include "tools/stand_in_api/expected_result.h"

#include <algorithm>

#include "tools/stand_in_api/synthetic_members.h"

namespace stand_in {
namespace {

// Decodes one well-formed sequence (the names are ours, so well-formed).
char32_t next_code_point(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  const int continuation = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t code = continuation == 0 ? lead : lead & (0x3F >> continuation);
  for (int i = 0; i < continuation; ++i) {
    code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return code;
}

// How many tries the program gives a page: a rate limit six, a passing
// fault of a later page four, anything else on page 0 one.
std::uint32_t tries_for(bool rate_limit, bool passing, std::uint64_t page) {
  if (rate_limit) return 6;
  return passing && page > 0 ? 4 : 1;
}

// A fault that lasts fewer requests than the page's tries is outlasted.
bool outlasts(const PageFault& fault, std::uint32_t tries) {
  return fault.tries != PageFault::always && fault.tries < tries;
}

std::uint32_t tries_for(const ApiErrorFault& fault) {
  const bool passing = fault.code == 1 || fault.code == 10;  // the API's own hiccups
  return tries_for(fault.code == 6, passing, fault.where.page);
}

// Whether the run ends in a failure at this page instead of taking its
// members; every page that does not fail lists its members.
bool page_fails(const GroupPlan& plan, std::uint64_t page) {
  if (GroupPlan::has(plan.failing_pages, page) || GroupPlan::has(plan.stalled_pages, page) ||
      GroupPlan::has(plan.dropped_pages, page) || GroupPlan::has(plan.empty_pages, page) ||
      GroupPlan::has(plan.html_pages, page) || plan.status)
    return true;
  for (const auto& fault : plan.api_errors)
    if (fault.where.page == page && !outlasts(fault.where, tries_for(fault))) return true;
  for (const auto& fault : plan.cut_pages)
    // A cut body is a passing fault of the connection.
    if (fault.page == page && !outlasts(fault, tries_for(false, true, page))) return true;
  return false;
}

// Windows-1251 bytes of UTF-8 text, one "?" per UTF-16 unit the code page lacks.
std::string to_windows_1251(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto code = next_code_point(utf8, at);
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code >= 0x410 && code <= 0x44F) {
      out.push_back(static_cast<char>(0xC0 + (code - 0x410)));
    } else if (code == 0x401) {
      out.push_back(static_cast<char>(0xA8));
    } else if (code == 0x451) {
      out.push_back(static_cast<char>(0xB8));
    } else {
      out.append(code > 0xFFFF ? "??" : "?");
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> expected_result_file(const GroupPlan& plan) {
  if (page_fails(plan, 0)) return std::nullopt;
  // The run reads the count from page 0 and fetches every page it implies.
  const std::uint64_t last_page = plan.size > page_size ? plan.size / page_size : 0;
  for (std::uint64_t page = 1; page <= last_page; ++page) {
    if (page_fails(plan, page)) return std::nullopt;
  }
  std::string file;
  for (std::uint64_t page = 0; page <= last_page; ++page) {
    const auto end = std::min<std::uint64_t>(plan.size, (page + 1) * page_size);
    for (auto index = page * page_size; index < end; ++index) {
      const auto member = member_at(index);
      file += std::to_string(member.uid);
      file += ';';
      file += to_windows_1251(member.first_name);
      file += ';';
      file += to_windows_1251(member.last_name);
      file += ";\r\n";
    }
  }
  return file;
}

}  // namespace stand_in
