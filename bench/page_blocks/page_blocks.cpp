// page_blocks
// A page's reading in the 32-bit program as it runs under Windows or Wine:
// the conversion, the whole-object check, the member lines (all of them, and
// those the run's reading position keeps, which reads each member's id) and
// the count of the result list's line breaks, on SSE2 and on the
// word-at-a-time fallback that a processor without
// SSE2 takes. Prints each step's best time of many per page; pin it to one
// CPU (taskset) for steady figures.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/page_text/sample_answer.h"
#include "page_text/page_text.h"
#include "page_text/whole_object.h"
#include "run/reading_position.h"
#include "text/byte_blocks.h"
#include "text/byte_search.h"

namespace {

constexpr int tries = 300;

double microseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main() {
  const std::string answer = quorix::bench::make_answer(1000);
  for (const bool sse2 : {false, true}) {
    if (sse2 && !quorix::sse2_present()) continue;
    quorix::use_sse2 = sse2;
    std::string text, lines;
    double convert = 1e9, whole = 1e9, member_lines = 1e9, kept_lines = 1e9, count = 1e9;
    std::size_t breaks = 0;
    bool whole_object = false;
    for (int i = 0; i < tries; ++i) {
      LARGE_INTEGER start, converted, checked, scanned, kept, counted;
      QueryPerformanceCounter(&start);
      text = quorix::convert_answer(answer, std::move(text));
      QueryPerformanceCounter(&converted);
      whole_object = quorix::is_whole_object(text);
      QueryPerformanceCounter(&checked);
      lines.clear();
      lines.reserve(text.size());
      quorix::append_member_lines(lines, text);
      QueryPerformanceCounter(&scanned);
      // Page 0 of a run: every id ascends, every line is kept.
      lines.clear();
      quorix::ReadingPosition position(1000);
      const auto written = quorix::append_member_lines(lines, text, nullptr, position.member_ids());
      QueryPerformanceCounter(&kept);
      // The result list counts the lines itself only where they cannot say.
      breaks = written ? *written : quorix::count_text(lines, "\r\n");
      QueryPerformanceCounter(&counted);
      convert = std::min(convert, microseconds(start, converted));
      whole = std::min(whole, microseconds(converted, checked));
      member_lines = std::min(member_lines, microseconds(checked, scanned));
      kept_lines = std::min(kept_lines, microseconds(scanned, kept));
      count = std::min(count, microseconds(kept, counted));
    }
    std::printf(
        "%-6s convert_us %.1f whole_object_us %.1f member_lines_us %.1f kept_lines_us %.1f count_us %.1f "
        "lines %zu whole %d\n",
        sse2 ? "sse2" : "words", convert, whole, member_lines, kept_lines, count, breaks, whole_object);
  }
  return 0;
}
