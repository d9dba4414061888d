#pragma once
// Which members a reading of a group in ascending id order takes. While the
// order holds, a member whose id is not above the last id taken has been
// read already (or joined behind the reading position) and is left out. Once
// it breaks (an id that does not ascend within an answer, or is no number),
// every member is taken as it comes.
//
// Plain state, inline, so that the page's line writing checks each member
// where it finds it, without a call.
#include <cstdint>
#include <string_view>

#include "page_text/member_id.h"

namespace quorix {

struct AscendingIds {
  bool order_holds = true;
  bool any_taken = false;
  bool any_in_answer = false;
  std::uint64_t last_taken = 0;
  std::uint64_t previous = 0;  // in the current answer

  // The members that follow are a new answer's.
  void next_answer() { any_in_answer = false; }

  // Whether the member with this uid field is taken.
  bool keep(std::string_view uid_field) {
    if (!order_holds) return true;
    const auto id = member_id(uid_field);
    if (!id || (any_in_answer && *id <= previous)) {
      order_holds = false;
      return true;
    }
    previous = *id;
    any_in_answer = true;
    if (any_taken && *id <= last_taken) return false;
    last_taken = *id;
    any_taken = true;
    return true;
  }
};

}  // namespace quorix
