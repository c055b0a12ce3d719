// The cost of a whole-book search that finds nothing, in a book of the
// greatest size: 16,800 lines, as many as the line index holds, written with
// dictionary codes so that each short stored line decodes to 12 or 18
// characters. Every line is decoded into one reused buffer, case folded as
// it is decoded (through a map of every stored byte, made once a scan), and
// searched; the clock is looked at on every 80th line, and the keyboard (and
// the screen presented) when 20 ms have passed, which the headless clock
// makes at every look.
//
// Reported: the time of one whole scan and, as "per_line", its cost per line.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "manuscript/layout.h"
#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"
#include "platform/headless/headless.h"
#include "screen/screen.h"
#include "search/find.h"
#include "support/book_builder.h"
#include "viewer/viewer.h"

namespace {

constexpr int kLines = static_cast<int>(manuscript::layout::kLineMax);

std::vector<uint8_t> LargestBook() {
  support::BookBuilder b;
  for (int k = 1; k <= kLines; ++k) {
    // " will  your  have " and " that , and  the ": three fragments, or two.
    b.Line(k % 2 ? "\x7F\x80\x81" : "\x82\x83");
  }
  return b.Build();
}

// The scan alone, over lines 1 to 16,800, for a text that no line holds.
void BM_WholeBookSearchWithoutMatch(benchmark::State& state) {
  const std::vector<uint8_t> block = LargestBook();
  manuscript::Manuscript book = manuscript::Open(block);
  platform::HeadlessServices os(25, true);
  screen::Screen scr(os.terminal);
  viewer::Viewer v{book, scr, os.services, {}};
  v.state.LineCount = manuscript::LineCount(book);
  v.state.OutputRange = {1, v.state.LineCount};
  for (auto _ : state) {
    const search::ScanResult result = search::ScanForKey(v, "NOWHERE", 1);
    if (result.outcome != search::ScanResult::Outcome::kNotFound) {
      state.SkipWithError("the scan did not run to the end without a match");
      break;
    }
    benchmark::DoNotOptimize(result);
  }
  state.counters["lines"] = kLines;
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(kLines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeBookSearchWithoutMatch)->Unit(benchmark::kMillisecond);

// The decoding alone, for comparison: what LineText costs for the same lines.
void BM_DecodeEveryLine(benchmark::State& state) {
  const std::vector<uint8_t> block = LargestBook();
  manuscript::Manuscript book = manuscript::Open(block);
  for (auto _ : state) {
    size_t characters = 0;
    for (int k = 1; k <= kLines; ++k) {
      characters += manuscript::LineText(book, static_cast<uint16_t>(k), false).size();
    }
    benchmark::DoNotOptimize(characters);
  }
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(kLines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeEveryLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
