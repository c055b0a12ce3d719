// The cost of "makebook image" (the library call, without the file writes)
// for a book of the greatest size: prose lines whose compressed text fills
// all 64,512 bytes of the text, with sections, emphasis and drawing lines.
// It must finish in well under a second.
//
// Reported: the time of one compilation, and the source bytes read per second.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "makebook/image/check.h"
#include "makebook/image/image.h"
#include "manuscript/layout.h"
#include "manuscript/manuscript.h"

namespace {

constexpr std::array<std::string_view, 6> kProse = {
    "You will find that the other thing about this book is that it can be read at any time.",
    "There are many ways to come to the end of a long story, and {b}none{/b} of them is short.",
    "The reader moves through the text with the arrow keys, and the section menu comes first.",
    "Information that you need is found by searching; the search ignores case and emphasis.",
    "\tA tab opens this line, and {i}italic{/i} words and {u}underlined{/u} ones follow it.",
    "Everything here was written for the test of the compiler; nothing in it has a meaning.",
};

// A source whose compiled text takes exactly the whole text area.
std::string LargestSource() {
  std::string source = ".title The largest book\n.info Made for the benchmark.\n";
  size_t used = 0;
  for (size_t k = 0;; ++k) {
    if (k % 40 == 0) source += ".section Part " + std::to_string(k / 40 + 1) + "\n";
    const std::string line = k % 25 == 24 ? ".draw 1E:20*\u2591 1F:40*\u2588 1E:20*\u2591"
                                          : std::string(kProse[k % kProse.size()]);
    const size_t stored = makebook::ParseBook(line).book.lines.at(0).stored.size();
    if (used + stored + 100 > manuscript::layout::kTextSize) break;
    source += line + "\n";
    used += stored;
  }
  // The last line takes what is left: 'x' is in no fragment, so each stays a byte.
  const size_t left = manuscript::layout::kTextSize - used;
  return source + std::string(left - 1, 'x') + "\n";
}

void BM_ImageOfTheLargestBook(benchmark::State& state) {
  const std::string source = LargestSource();
  const makebook::Compilation check = makebook::CompileBook(source);
  if (check.block.empty() || manuscript::Validate(check.block).size() != 0) {
    state.SkipWithError("the largest book does not compile");
    return;
  }
  if (makebook::TextBytesUsed(check.block) != manuscript::layout::kTextSize) {
    state.SkipWithError("the largest book does not fill the text");
    return;
  }
  for (auto _ : state) {
    makebook::Compilation compiled = makebook::CompileBook(source);
    benchmark::DoNotOptimize(compiled.block.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
  state.counters["lines"] = manuscript::LineCount(manuscript::Open(check.block));
  state.counters["source_bytes"] = static_cast<double>(source.size());
}
BENCHMARK(BM_ImageOfTheLargestBook)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
