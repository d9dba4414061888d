#pragma once
// The members a group that changes during a run lists at one moment of it,
// in the order the API lists them.
#include <cstdint>
#include <string>

#include "tools/stand_in_api/group_plan.h"
#include "tools/stand_in_api/synthetic_members.h"

namespace stand_in {

class GroupListing {
 public:
  // As the group stands once `answers` members pages of it have been answered.
  GroupListing(const GroupPlan& plan, std::uint64_t answers);

  std::uint64_t size() const { return low_ + originals_ + high_; }
  Member at(std::uint64_t position) const;

 private:
  const GroupPlan& plan_;
  bool changed_;
  std::uint64_t churned_;    // of the first members, gone
  std::uint64_t originals_;  // members of the start still listed
  std::uint64_t low_;
  std::uint64_t high_;
};

// {"response":{"count":N,"users":[...]}} for the members at [offset, offset + count).
void append_members_page(std::string& out, const GroupListing& listing, std::uint64_t offset, std::uint64_t count);

}  // namespace stand_in
