#include "tools/stand_in_api/expected_result.h"

#include <iconv.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/stand_in_api/group_listing.h"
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
// fault of a later page seven, anything else on page 0 one.
std::uint32_t tries_for(bool rate_limit, bool passing, std::uint64_t page) {
  if (rate_limit) return 6;
  return passing && page > 0 ? 7 : 1;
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
  for (const auto& fault : plan.page_statuses) {
    const int s = fault.status;
    const bool passing = (s >= 500 && s <= 599) || s == 408 || s == 429;
    if (fault.where.page == page && !outlasts(fault.where, tries_for(false, passing, page))) return true;
  }
  // A cut body is a passing fault of the connection.
  for (const auto* cut_pages : {&plan.cut_pages, &plan.close_cut_pages, &plan.member_cut_pages, &plan.name_cut_pages})
    for (const auto& fault : *cut_pages)
      if (fault.page == page && !outlasts(fault, tries_for(false, true, page))) return true;
  return false;
}

// The run reads the count from page 0 and asks every page it implies; a
// group that grows, to the end of its highest count.
std::uint64_t last_page_asked(const GroupPlan& plan) {
  const std::uint64_t grown = GroupListing(plan, 1).size();
  const std::uint64_t count = plan.changes.unordered ? plan.size : std::max<std::uint64_t>(plan.size, grown);
  return count > page_size ? count / page_size : 0;
}

// Whether the count shows every shift of the members ahead of the reading
// position after page 0: as many or more leave behind it as join there.
bool count_shows_the_change(const GroupPlan& plan) {
  const GroupChanges& changes = plan.changes;
  std::uint64_t ahead = 0;
  std::uint64_t behind = 0;
  for (const auto& leaving : changes.leaving) {
    for (auto place = leaving.at; place < std::min<std::uint64_t>(plan.size, leaving.at + leaving.members); ++place)
      ++(place < page_size ? ahead : behind);
  }
  return ahead <= changes.joining_low || behind >= changes.joining_high;
}

// What a run takes. A group listed by id: page 0 as it stood, then every
// member listed at the end whose id is above page 0's last: whoever stayed
// once, whoever joined behind the reading position, nobody who left before
// being read. A group listed otherwise is taken as its pages come, each
// asked once: the members of page K once K pages have been answered.
std::vector<Member> members_taken(const GroupPlan& plan) {
  std::vector<Member> members;
  const GroupListing start(plan, 0);
  if (plan.changes.unordered) {
    for (std::uint64_t page = 0; page <= last_page_asked(plan); ++page) {
      const GroupListing listing(plan, page);
      for (auto at = page * page_size; at < std::min(listing.size(), (page + 1) * page_size); ++at)
        members.push_back(listing.at(at));
    }
    return members;
  }
  if (!count_shows_the_change(plan))
    throw std::invalid_argument("members join behind the reading position as others leave ahead of it");
  for (std::uint64_t at = 0; at < std::min(start.size(), page_size); ++at) members.push_back(start.at(at));
  if (last_page_asked(plan) == 0) return members;
  const std::uint64_t last_id = members.back().uid;
  // Churn has taken all it takes once a thousand of it have passed.
  const GroupListing end(plan, page_size * std::max(plan.changes.churn_every, 1u));
  for (std::uint64_t at = 0; at < end.size(); ++at) {
    const Member member = end.at(at);
    if (member.uid > last_id) members.push_back(member);
  }
  return members;
}

// A code page's bytes of the names: each character by the code page's own
// table, "?" for each UTF-16 unit of one it lacks. The only characters of
// the names with a best fit are the fullwidth quote and backslash, which the
// program turns into "?" as well.
class CodePageNames {
 public:
  explicit CodePageNames(const char* iconv_name) : convert_(iconv_open(iconv_name, "UTF-8")) {
    if (convert_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("no iconv for ") + iconv_name);
  }
  ~CodePageNames() { iconv_close(convert_); }
  CodePageNames(const CodePageNames&) = delete;
  CodePageNames& operator=(const CodePageNames&) = delete;

  const std::string& operator()(std::string_view name) {
    auto [entry, added] = names_.try_emplace(name);
    if (!added) return entry->second;
    for (std::size_t at = 0; at < name.size();) {
      const std::size_t start = at;
      const auto code = next_code_point(name, at);
      if (code < 0x80) {
        entry->second.push_back(static_cast<char>(code));
        continue;
      }
      const std::string bytes = character(name.substr(start, at - start));
      entry->second.append(bytes.empty() ? std::string(code > 0xFFFF ? "??" : "?") : bytes);
    }
    return entry->second;
  }

 private:
  // The bytes of one character, empty when the code page lacks it.
  std::string character(std::string_view utf8) {
    std::string in(utf8);
    char out[8];
    char* in_bytes = in.data();
    char* out_bytes = out;
    std::size_t in_left = in.size();
    std::size_t out_left = sizeof out;
    iconv(convert_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(convert_, &in_bytes, &in_left, &out_bytes, &out_left) == static_cast<std::size_t>(-1)) return {};
    return std::string(out, out_bytes);
  }

  iconv_t convert_;
  std::map<std::string_view, std::string> names_;
};

const char* iconv_name(int code_page) {
  switch (code_page) {
    case 1251:
      return "CP1251";
    case 1252:
      return "CP1252";
    case 932:
      return "CP932";
    case 936:
      return "CP936";
    default:
      throw std::invalid_argument("code page " + std::to_string(code_page) + " is not one of 1251, 1252, 932, 936");
  }
}

}  // namespace

std::optional<std::string> expected_result_file(const GroupPlan& plan, int code_page) {
  const std::uint64_t last_page = last_page_asked(plan);
  for (std::uint64_t page = 0; page <= last_page; ++page) {
    if (page_fails(plan, page)) return std::nullopt;
  }
  CodePageNames in_code_page(iconv_name(code_page));
  std::string file;
  for (const Member& member : members_taken(plan)) {
    file += std::to_string(member.uid);
    file += ';';
    file += in_code_page(member.first_name);
    file += ';';
    file += in_code_page(member.last_name);
    file += ";\r\n";
  }
  return file;
}

}  // namespace stand_in
