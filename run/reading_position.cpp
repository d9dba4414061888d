/*
 * The arithmetic behind the reading position: `weigh` moves the counts and the step back after
 * each answer, `offset` and `last_page` read them for the next request, and `change_line` sums up
 * at the end.
 */
#include "run/reading_position.h"

#include <algorithm>

#include "page_fetch/page_fetcher.h"

namespace quorix {

ReadingPosition::ReadingPosition(std::int32_t first_count)
    : first_count_(first_count), previous_count_(first_count), taken_count_(first_count), highest_count_(first_count) {}

int ReadingPosition::last_page() const {
  // Integer division: a highest count of 2500 gives 2, so pages 0 to 2 are read. A count of
  // exactly 1000 is not above the page size, so it gives 0.
  return highest_count_ > page_size ? static_cast<int>(highest_count_ / page_size) : 0;
}

std::int32_t ReadingPosition::offset(int page) const {
  // Worked in 64 bits so the step back cannot overflow. Drops of 1200 in all would put page 1
  // below zero, so it starts at 0.
  return static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{page} * page_size - step_back_, 0));
}

ReadingPosition::Answer ReadingPosition::weigh(std::optional<std::int32_t> count) {
  // A count that cannot be read says nothing changed.
  const std::int64_t now = count.value_or(previous_count_);
  const std::int64_t drop = previous_count_ - now;
  previous_count_ = now;
  if (now != first_count_) changed_ = true;
  if (ids_.order_holds) {
    highest_count_ = std::max(highest_count_, now);
    if (drop > 0 && asked_again_ < asked_again_at_most) {
      ++asked_again_;
      step_back_ += drop;
      return Answer::ask_again;
    }
    if (drop > 0) taken_after_drop_ = true;
  }
  asked_again_ = 0;
  taken_count_ = now;
  ids_.next_answer();
  return Answer::take;
}

std::optional<std::string> ReadingPosition::change_line() const {
  if (!changed_) return std::nullopt;
  std::string line = "Число пользователей группы менялось во время извлечения: было " + std::to_string(first_count_) +
                     ", стало " + std::to_string(taken_count_);
  if (!ids_.order_holds || taken_after_drop_) line += "; список может быть неполным";
  return line;
}

}  // namespace quorix
