#pragma once
// Where the run stands in a group that may change while it is read, so that
// no member who stays is skipped and none is doubled.
//
// The API lists a group's members by id, ascending. While that order holds,
// a member whose id is not above the last id taken has been read already (or
// joined behind the reading position) and is left out; and a count lower
// than the answer's before it says that members left ahead of the page's
// start, shifting those after them down past it: the page is asked again at
// once that many members earlier, at most three times in a row, and every
// later page keeps the step. A group that grows is read to the end its
// highest count gives. Once the order breaks (an id that does not ascend or
// is no number), the run takes what comes as it comes, and says so.
#include <cstdint>
#include <optional>
#include <string>

#include "page_text/ascending_ids.h"

namespace quorix {

class ReadingPosition {
 public:
  // After page 0, with its count; page 0's members come next.
  explicit ReadingPosition(std::int32_t first_count);

  // The last page to ask: the pages the highest count seen while the order
  // held calls for, a group of exactly 1000 one page, one of 2000 three.
  int last_page() const;
  // Where page `page` starts: page x 1000, stepped back by every drop so far.
  std::int32_t offset(int page) const;

  enum class Answer { take, ask_again };
  // A later page's answer by its count, nothing when that cannot be read. On
  // `take`, the answer's members come next.
  Answer weigh(std::optional<std::int32_t> count);

  // Which of the answer's members to take, for its line writing.
  AscendingIds& member_ids() { return ids_; }

  // The log line for a group whose count changed during the run.
  std::optional<std::string> change_line() const;

 private:
  static constexpr int asked_again_at_most = 3;

  std::int64_t first_count_;
  std::int64_t previous_count_;  // of the answer just before, taken or not
  std::int64_t taken_count_;     // of the last answer taken
  std::int64_t highest_count_;
  std::int64_t step_back_ = 0;
  int asked_again_ = 0;  // the current page, for a drop
  bool changed_ = false;
  bool taken_after_drop_ = false;  // a page taken after its last ask for a drop
  AscendingIds ids_;
};

}  // namespace quorix
