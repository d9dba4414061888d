// Page text reading on a realistic page of 1000 members with Cyrillic names,
// against one memchr pass over the same bytes (the floor) and std::regex.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <string>

#include "bench/page_text/sample_answer.h"
#include "page_text/page_text.h"
#include "page_text/whole_object.h"

namespace {

// A function-local static is built on the first call only, so generating the page stays outside
// every timed loop.
const std::string& answer() {
  static const std::string text = quorix::bench::make_answer(1000);
  return text;
}

const std::string& page_text() {
  static const std::string text = quorix::convert_answer(answer());
  return text;
}

// The floors: one pass that looks for a byte, or a delimiter, found nowhere.
void memchr_pass(benchmark::State& state, const std::string& bytes) {
  // The time of one full memchr over the bytes is the floor for any single pass. DoNotOptimize
  // keeps the call from being dropped.
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memchr(bytes.data(), '\x01', bytes.size()));
  }
  // This sets the bytes_per_second counter, which RateReporter collects for the ratios.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void memmem_pass(benchmark::State& state, const std::string& bytes) {
  // memmem is the GNU extension. A needle that never occurs forces a scan of the whole page text.
  constexpr std::string_view absent = R"(","middle_name":")";
  for (auto _ : state) {
    benchmark::DoNotOptimize(memmem(bytes.data(), bytes.size(), absent.data(), absent.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_MemchrPageText(benchmark::State& state) { memchr_pass(state, page_text()); }
void BM_MemmemPageText(benchmark::State& state) { memmem_pass(state, page_text()); }
// The raw answer's floor, used only for convert_answer.
void BM_MemchrAnswer(benchmark::State& state) { memchr_pass(state, answer()); }

// This repeats the run's per-member loop: a line per member, then CRLF. Clearing keeps the
// capacity, so only the first iteration grows the buffer.
void BM_MemberLines(benchmark::State& state) {
  std::string lines;
  for (auto _ : state) {
    lines.clear();
    quorix::MemberScanner scanner(page_text());
    quorix::MemberFields fields;
    while (scanner.next(fields)) {
      quorix::append_member_line(lines, fields);
      lines += "\r\n";
    }
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page_text().size()));
}

void BM_MemberCount(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(quorix::member_count(page_text()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page_text().size()));
}

// Whether the page is one whole answer: one more pass over the page text.
void BM_WholeObject(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(quorix::is_whole_object(page_text()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page_text().size()));
}

void BM_ConvertAnswer(benchmark::State& state) {
  // Each iteration builds and frees a fresh string, so allocation is part of the measured time.
  for (auto _ : state) benchmark::DoNotOptimize(quorix::convert_answer(answer()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer().size()));
}

// The same member pattern on std::regex, "." spelled [\s\S] so that it also
// matches line breaks.
void BM_StdRegexMemberLines(benchmark::State& state) {
  try {
    // The lazy groups stop at the first following delimiter. The pattern is compiled once, outside
    // the timed loop.
    const std::regex pattern(R"re(uid":([\s\S]*?),"first_name":"([\s\S]*?)","last_name":"([\s\S]*?)")re");
    std::string lines;
    for (auto _ : state) {
      lines.clear();
      for (std::sregex_iterator it(page_text().begin(), page_text().end(), pattern), end; it != end; ++it) {
        // Each match becomes "id;first;last;\r\n", built by appending the group iterator ranges.
        lines.append((*it)[1].first, (*it)[1].second).append(1, ';');
        lines.append((*it)[2].first, (*it)[2].second).append(1, ';');
        lines.append((*it)[3].first, (*it)[3].second).append(";\r\n");
      }
      benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page_text().size()));
  } catch (const std::regex_error& error) {
    // An errored run is skipped by RateReporter, so no ratio is printed for it.
    state.SkipWithError(error.what());
  }
}

BENCHMARK(BM_MemchrPageText);
BENCHMARK(BM_MemmemPageText);
BENCHMARK(BM_MemchrAnswer);
BENCHMARK(BM_MemberLines);
BENCHMARK(BM_MemberCount);
BENCHMARK(BM_WholeObject);
BENCHMARK(BM_ConvertAnswer);
BENCHMARK(BM_StdRegexMemberLines);

// Keeps each benchmark's rate so that the ratios to the floor can be printed.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  // The console output is kept as is. Only runs without an error that carry a byte rate are
  // stored, keyed by benchmark name.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const auto rate = run.counters.find("bytes_per_second");
      if (!run.error_occurred && rate != run.counters.end()) rates[run.benchmark_name()] = rate->second;
    }
  }
  std::map<std::string, double> rates;
};

// The floor's rate over this rate is the time ratio: 500 MB/s against a floor of 2000 MB/s prints
// 4.00x. If either rate is missing, nothing is printed.
void print_ratio(const RateReporter& reporter, const char* name, const char* floor_name) {
  const auto rate = reporter.rates.find(name);
  const auto floor = reporter.rates.find(floor_name);
  if (rate == reporter.rates.end() || floor == reporter.rates.end()) return;
  std::printf("%-24s %9.1f MB/s, %8.2fx the time of %s\n", name, rate->second / 1e6, floor->second / rate->second,
              floor_name);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Calling both accessors here builds the page before any benchmark starts.
  std::printf("page: %zu answer bytes, %zu page text bytes, 1000 members\n", answer().size(), page_text().size());
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Each reading step is compared with both floors, the single-byte one and the delimiter one.
  for (const char* floor : {"BM_MemchrPageText", "BM_MemmemPageText"}) {
    print_ratio(reporter, "BM_MemberLines", floor);
    print_ratio(reporter, "BM_MemberCount", floor);
    print_ratio(reporter, "BM_WholeObject", floor);
    print_ratio(reporter, "BM_StdRegexMemberLines", floor);
  }
  print_ratio(reporter, "BM_ConvertAnswer", "BM_MemchrAnswer");
  benchmark::Shutdown();
}
