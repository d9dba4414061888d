/*
 * Turns a group identifier such as "2500-fail2-leave5at0" into a GroupPlan. parse_group_plan reads
 * the leading decimal size, splits the rest at each '-', and passes each token to apply_fault.
 * apply_fault picks a parser by the token's prefix: API errors, group changes, per-page statuses,
 * PageFault lists, rate and retry settings, flags, or plain page lists. A token that no parser
 * accepts makes the whole identifier yield nullopt. Every number goes through parse_decimal, which
 * accepts only plain digits that fit the target type.
 */
#include "tools/stand_in_api/group_plan.h"

#include "tools/stand_in_api/synthetic_members.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace stand_in {
namespace {

// The digit test rejects signs, spaces and empty text before from_chars runs. from_chars then
// refuses values that overflow Number, so "4294967296" as uint32_t gives nullopt.
template <typename Number>
std::optional<Number> parse_decimal(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "failK" and the like: the page number after the fault's name.
std::optional<std::uint64_t> page_after(std::string_view token, std::string_view name) {
  // With name "fail", "fail12" gives 12. "fail" alone gives nullopt because the empty rest fails
  // parse_decimal.
  if (!token.starts_with(name)) return std::nullopt;
  return parse_decimal<std::uint64_t>(token.substr(name.size()));
}

// "K" or "KxN": page K, for the first N requests of it or for every one.
std::optional<PageFault> page_fault(std::string_view text) {
  // Without an 'x', substr(0, npos) takes the whole text, so "3" is page 3 with tries always.
  // "3x2" is page 3 for its first 2 requests. A count of 0 is refused below because 0 is the
  // always marker.
  const auto x = text.find('x');
  const auto page = parse_decimal<std::uint64_t>(text.substr(0, x));
  if (!page) return std::nullopt;
  PageFault fault{*page, PageFault::always};
  if (x == std::string_view::npos) return fault;
  const auto tries = parse_decimal<std::uint32_t>(text.substr(x + 1));
  if (!tries || *tries == PageFault::always) return std::nullopt;
  fault.tries = *tries;
  return fault;
}

// "errorCatK[xN]": the API's error C at page K.
bool apply_api_error(GroupPlan& plan, std::string_view token) {
  // For "error10at5", the code is read from index 5 up to "at" ("10") and the page fault from
  // after it ("5"). A token without "at" or without a code is refused.
  const auto at = token.find("at");
  const auto code = parse_decimal<int>(token.substr(5, at == std::string_view::npos ? at : at - 5));
  const auto where = at == std::string_view::npos ? std::nullopt : page_fault(token.substr(at + 2));
  if (!code || !where) return false;
  plan.api_errors.push_back({*code, *where});
  return true;
}

// "leaveNatI" or "leaveNeveryK".
bool apply_leaving(GroupChanges& changes, std::string_view token) {
  // "at" is tried before "every", so "leave5at0" is five members leaving from place 0 and
  // "leave3every4" is churn. A second leaveNevery is refused.
  token.remove_prefix(5);
  for (const std::string_view word : {std::string_view("at"), std::string_view("every")}) {
    const auto split = token.find(word);
    if (split == std::string_view::npos) continue;
    const auto members = parse_decimal<std::uint32_t>(token.substr(0, split));
    const auto where = parse_decimal<std::uint32_t>(token.substr(split + word.size()));
    if (!members || !where || *members == 0) return false;
    if (word == "every") {
      // A change after every answer would meet a page asked again each time.
      if (*where < 2 || changes.churn_every != 0) return false;
      changes.churn_members = *members;
      changes.churn_every = *where;
      return true;
    }
    // Keeps `leaving` sorted by position, with ranges that may touch but not overlap. Given {at
    // 10, members 5}: {at 12} is refused because 10+5 > 12, and {at 8, members 3} is refused
    // because 8+3 > 10. {at 15} is accepted.
    const GroupChanges::Leaving leaving{*where, *members};
    auto& all = changes.leaving;
    const auto next = std::find_if(all.begin(), all.end(), [&](const auto& l) { return l.at > leaving.at; });
    if (next != all.end() && leaving.at + leaving.members > next->at) return false;
    if (next != all.begin() && std::prev(next)->at + std::prev(next)->members > leaving.at) return false;
    all.insert(next, leaving);
    return true;
  }
  // Reached when the token has neither "at" nor "every".
  return false;
}

bool apply_change(GroupChanges& changes, std::string_view token) {
  // The assignment yields true, so the token counts as accepted.
  if (token == "unordered") return changes.unordered = true;
  if (token.starts_with("leave")) return apply_leaving(changes, token);
  // Each name maps to a pointer to the field it fills. A "join" token with any other suffix is
  // refused below.
  for (const auto& [name, joining] : {std::pair{std::string_view("joinlow"), &GroupChanges::joining_low},
                                      std::pair{std::string_view("joinhigh"), &GroupChanges::joining_high}}) {
    if (!token.starts_with(name)) continue;
    const auto members = parse_decimal<std::uint32_t>(token.substr(name.size()));
    // Low ids stay above 0.
    if (!members || *members == 0 || (joining == &GroupChanges::joining_low && *members >= first_uid)) return false;
    changes.*joining = *members;
    return true;
  }
  return false;
}

// "statusSatK[xN]": status S at page K.
bool apply_page_status(GroupPlan& plan, std::string_view token) {
  // apply_fault calls this only once "at" has been found at or after index 6, so `at` is never
  // npos here. "status429at2" gives status 429 at page 2.
  const auto at = token.find("at", 6);
  const auto status = parse_decimal<int>(token.substr(6, at - 6));
  const auto where = page_fault(token.substr(at + 2));
  if (!status || *status < 200 || *status > 599 || !where) return false;
  plan.page_statuses.push_back({*status, *where});
  return true;
}

bool apply_fault(GroupPlan& plan, std::string_view token) {
  // Order matters: "statusSatK" is tested before plain "statusS", which would refuse "429at2" as a
  // number. "close" is matched exactly, so "closecut5" reaches the cut table.
  if (token.starts_with("error")) return apply_api_error(plan, token);
  if (token.starts_with("leave") || token.starts_with("join") || token == "unordered")
    return apply_change(plan.changes, token);
  if (token.starts_with("status") && token.find("at", 6) != std::string_view::npos)
    return apply_page_status(plan, token);
  for (const auto& [name, pages] : {std::pair{std::string_view("cut"), &GroupPlan::cut_pages},
                                    std::pair{std::string_view("closecut"), &GroupPlan::close_cut_pages},
                                    std::pair{std::string_view("membercut"), &GroupPlan::member_cut_pages},
                                    std::pair{std::string_view("namecut"), &GroupPlan::name_cut_pages}}) {
    if (!token.starts_with(name)) continue;
    const auto fault = page_fault(token.substr(name.size()));
    // The fault is stored only when its page parsed. An unparsable rest refuses the whole
    // identifier.
    if (fault) (plan.*pages).push_back(*fault);
    return fault.has_value();
  }
  // A rate of 0 is refused; "after0" is accepted.
  if (token.starts_with("rate")) {
    const auto rate = parse_decimal<std::uint32_t>(token.substr(4));
    if (!rate || *rate == 0) return false;
    plan.rate = *rate;
    return true;
  }
  if (token.starts_with("after")) {
    const auto seconds = parse_decimal<std::uint32_t>(token.substr(5));
    if (!seconds) return false;
    plan.retry_after = *seconds;
    return true;
  }
  if (token == "close") return plan.close = true;
  if (token == "silentclose") return plan.silent_close = true;
  if (token == "chunked") return plan.chunked = true;
  if (token == "cookie") return plan.cookie = true;
  if (token.starts_with("status")) {
    const auto status = parse_decimal<int>(token.substr(6));
    if (!status || *status < 200 || *status > 599) return false;
    plan.status = *status;
    return true;
  }
  // The plain page lists; each accepted token appends one page number, and a repeated page is
  // simply listed twice.
  const struct {
    std::string_view name;
    std::vector<std::uint64_t> GroupPlan::*pages;
  } page_faults[] = {{"fail", &GroupPlan::failing_pages},
                     {"stall", &GroupPlan::stalled_pages},
                     {"drop", &GroupPlan::dropped_pages},
                     {"empty", &GroupPlan::empty_pages},
                     {"html", &GroupPlan::html_pages}};
  for (const auto& fault : page_faults) {
    if (const auto page = page_after(token, fault.name)) {
      (plan.*fault.pages).push_back(*page);
      return true;
    }
  }
  return false;
}

}  // namespace

// True when any change token was accepted, including "unordered" alone.
bool GroupChanges::any() const {
  return !leaving.empty() || joining_low != 0 || joining_high != 0 || churn_every != 0 || unordered;
}

bool GroupPlan::has(const std::vector<std::uint64_t>& pages, std::uint64_t page) {
  return std::find(pages.begin(), pages.end(), page) != pages.end();
}

// For "2500-fail2", the size is 2500 and the rest is "-fail2". Text with no dash is the size
// alone. Non-numeric or dash-led identifiers give nullopt.
std::optional<GroupPlan> parse_group_plan(std::string_view group_id) {
  const auto dash = group_id.find('-');
  const auto size = parse_decimal<std::uint32_t>(group_id.substr(0, dash));
  // The member count must stay a valid count for the API: at most 2^31 - 1.
  if (!size || *size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  GroupPlan plan;
  plan.size = *size;
  // The rest keeps its leading '-', which each pass strips. A trailing or doubled dash yields an
  // empty token, which apply_fault refuses.
  auto rest = dash == std::string_view::npos ? std::string_view{} : group_id.substr(dash);
  while (!rest.empty()) {
    rest.remove_prefix(1);
    const auto next = rest.find('-');
    if (!apply_fault(plan, rest.substr(0, next))) return std::nullopt;
    rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next);
  }
  return plan;
}

}  // namespace stand_in
