#pragma once
// What a group identifier asks of the stand-in: a synthetic group of a given
// size and the faults its pages show.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace stand_in {

// The most members one answer lists, as the API caps its count.
inline constexpr std::uint64_t page_size = 1000;

// A fault of one page for its first `tries` requests, or for every one.
struct PageFault {
  static constexpr std::uint32_t always = 0;
  std::uint64_t page = 0;
  std::uint32_t tries = always;

  bool hits(std::uint64_t requested_page, std::uint32_t earlier_requests) const {
    return requested_page == page && (tries == always || earlier_requests < tries);
  }
};

struct ApiErrorFault {
  int code = 0;
  PageFault where;
};

// How the group changes while a run reads it. Listing positions count in
// the group as it stands before its first members page is answered.
struct GroupChanges {
  struct Leaving {
    std::uint64_t at = 0;
    std::uint64_t members = 0;
  };
  // Once the first members page has been answered:
  std::vector<Leaving> leaving;    // sorted, apart
  std::uint32_t joining_low = 0;   // ids below every member's, listed first
  std::uint32_t joining_high = 0;  // ids above every member's, listed last
  // After every `churn_every` members pages answered, `churn_members` more of
  // the first members leave, as long as the first page's hold out.
  std::uint32_t churn_members = 0;
  std::uint32_t churn_every = 0;
  bool unordered = false;  // listed in pairs, the higher id first

  bool any() const;
};

struct StatusFault {
  int status = 0;
  PageFault where;
};

struct GroupPlan {
  std::uint32_t size = 0;
  std::vector<std::uint64_t> failing_pages;  // 500 Internal Server Error
  std::vector<std::uint64_t> stalled_pages;  // accepted, never answered
  std::vector<std::uint64_t> dropped_pages;  // closed before the status line
  std::vector<std::uint64_t> empty_pages;    // 200 with an empty body
  std::optional<int> status;                 // every page answers this status
  bool close = false;                        // Connection: close on every answer
  bool chunked = false;                      // chunked bodies
  bool cookie = false;                       // session cookie required after page 0
  std::vector<ApiErrorFault> api_errors;     // 200 with the API's error envelope
  std::vector<PageFault> cut_pages;          // the body cut in half, then closed
  std::vector<PageFault> close_cut_pages;    // no length given; closed half-way through the body
  // No length given; closed right after a member's closing brace, or after
  // the brace inside a name.
  std::vector<PageFault> member_cut_pages;
  std::vector<PageFault> name_cut_pages;
  bool silent_close = false;                 // closes after every answer without saying so
  std::vector<StatusFault> page_statuses;    // a page answers this status
  std::optional<std::uint32_t> retry_after;  // seconds, on every 429 and 503 answer
  std::vector<std::uint64_t> html_pages;     // 200 with an HTML page
  std::optional<std::uint32_t> rate;         // answers a second, server-wide; above: error 6
  GroupChanges changes;

  static bool has(const std::vector<std::uint64_t>& pages, std::uint64_t page);
};

// "<N>" followed by any number of "-<fault>"; nullopt for every identifier
// the API does not know.
std::optional<GroupPlan> parse_group_plan(std::string_view group_id);

}  // namespace stand_in
