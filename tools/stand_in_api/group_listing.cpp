/*
 * Builds a group's member list as it stands after a given number of answers: members joined at the
 * front, then the original members left after leaving runs and churn, then members past the
 * original size. at() maps a position onto that layout and, for an unordered group, swaps
 * neighbouring places; append_members_page writes one page of the list as the API's JSON.
 */
#include "tools/stand_in_api/group_listing.h"

#include <algorithm>

namespace stand_in {
namespace {

std::uint64_t members_leaving(const GroupPlan& plan) {
  std::uint64_t members = 0;
  for (const auto& leaving : plan.changes.leaving)
    if (leaving.at < plan.size) members += std::min<std::uint64_t>(leaving.members, plan.size - leaving.at);
  return members;
}

}  // namespace

GroupListing::GroupListing(const GroupPlan& plan, std::uint64_t answers) : plan_(plan), changed_(answers > 0) {
  const GroupChanges& changes = plan.changes;
  const std::uint64_t left = changed_ ? members_leaving(plan) : 0;
  // Churn grows once per churn_every answers: churn_every 3, churn_members 2 and 7 answers give 7
  // / 3 * 2 = 4.
  const std::uint64_t churn =
      changes.churn_every == 0 ? 0 : answers / changes.churn_every * std::uint64_t{changes.churn_members};
  // Churn takes members of the first page only, which a run has read.
  churned_ = std::min({churn, page_size, plan.size - left});
  originals_ = plan.size - left - churned_;
  low_ = changed_ ? changes.joining_low : 0;
  high_ = changed_ ? changes.joining_high : 0;
}

Member GroupListing::at(std::uint64_t position) const {
  if (position < low_) {
    // Names of members the group never had at the start.
    Member member = member_at(plan_.size + high_ + position);
    member.uid = first_uid - low_ + position;
    return member;
  }
  position -= low_;
  if (position >= originals_) return member_at(plan_.size + position - originals_);
  // The place in the listing at the start, past the members gone before it.
  std::uint64_t place = position + churned_;
  if (changed_) {
    for (const auto& leaving : plan_.changes.leaving) {
      if (place < leaving.at) break;
      place += leaving.members;
    }
  }
  // Unordered groups swap places in pairs, 4 with 5; a last odd place with no partner stays where
  // it is.
  const std::uint64_t partner = place ^ 1;
  return member_at(plan_.changes.unordered && partner < plan_.size ? partner : place);
}

void append_members_page(std::string& out, const GroupListing& listing, std::uint64_t offset, std::uint64_t count) {
  out.append(R"({"response":{"count":)");
  out.append(std::to_string(listing.size()));
  out.append(R"(,"users":[)");
  // An offset past the end gives an empty list, while count still reports the whole listing's
  // size.
  const auto end = offset < listing.size() ? std::min(listing.size(), offset + count) : offset;
  for (auto position = offset; position < end; ++position) {
    if (position != offset) out.push_back(',');
    append_member(out, listing.at(position));
  }
  out.append("]}}");
}

}  // namespace stand_in
