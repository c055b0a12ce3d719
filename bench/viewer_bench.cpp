// The cost of the page display and of the key loop's movement:
//  - RedrawPage of a full 25-row page of 78-column lines with emphasis and
//    dictionary codes, unscrolled and scrolled sideways, and DrawLine of one;
//  - PgDn through a book of the greatest size (16,800 lines), reported per
//    key ("per_key"): the key read, the page drawn and the position shown;
//  - start-up to the first drawn screen: RunViewer until it waits for the
//    first key.
// The headless terminal stands in for the screen, so what is measured is the
// viewer's own work and the copy of the grid that a Present makes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/key_loop.h"
#include "app/run.h"
#include "manuscript/layout.h"
#include "manuscript/manuscript.h"
#include "platform/headless/headless.h"
#include "screen/keys.h"
#include "screen/screen.h"
#include "support/book_builder.h"
#include "viewer/page.h"
#include "viewer/viewer.h"

namespace {

constexpr int kLines = static_cast<int>(manuscript::layout::kLineMax);

// A line of 78 columns: emphasis, six-character fragments and plain text.
std::string FullLine() {
  std::string line = "\x06Heading\x05 ";
  while (line.size() < 60)
    line +=
        "\x7F\x80"
        "abc ";
  return line;
}

std::vector<uint8_t> PageBook() {
  support::BookBuilder b;
  b.Margin(2).Lines(200, FullLine());
  return b.Build();
}

// The most lines the line index holds, each short, so that they fit the text.
std::vector<uint8_t> LargestBook() {
  support::BookBuilder b;
  for (int k = 1; k <= kLines; ++k) b.Line(k % 2 ? "\x7F\x80\x81" : "\x82\x83");
  return b.Build();
}

// A viewer over a block, started up to its first screen.
struct Started {
  explicit Started(const std::vector<uint8_t>& block)
      : book(manuscript::Open(block)),
        os(25, true),
        scr(os.terminal),
        run{{book, scr, os.services, {}}},
        v(run.core) {
    screen::InitToolkit(scr);
    try {
      app::RunViewer(run);
    } catch (const platform::ScriptExhausted&) {
    }
  }
  manuscript::Manuscript book;
  platform::HeadlessServices os;
  screen::Screen scr;
  app::Run run;
  viewer::Viewer& v;
};

void BM_RedrawPage(benchmark::State& state) {
  const std::vector<uint8_t> block = PageBook();
  Started run(block);
  run.v.state.SideScroll = static_cast<uint8_t>(state.range(0));
  for (auto _ : state) {
    viewer::RedrawPage(run.v);
    benchmark::DoNotOptimize(run.scr.mem.cells().data());
  }
}
BENCHMARK(BM_RedrawPage)->Arg(0)->Arg(30);

// One row: the line's bytes decoded and written into the cell grid.
void BM_DrawLine(benchmark::State& state) {
  const std::vector<uint8_t> block = PageBook();
  Started run(block);
  for (auto _ : state) {
    viewer::DrawLine(run.v, 1, 2);
    benchmark::DoNotOptimize(run.scr.mem.cells().data());
  }
}
BENCHMARK(BM_DrawLine);

void BM_PageDownThroughLargestBook(benchmark::State& state) {
  const std::vector<uint8_t> block = LargestBook();
  Started run(block);
  const int keys = (kLines - 23) / 22 + 1;  // PgDn until the last page, then Home
  int64_t pressed = 0;
  for (auto _ : state) {
    for (int i = 0; i < keys; ++i) run.os.terminal.PushKey(platform::keys::kPgDn);
    run.os.terminal.PushKey(platform::keys::kHome);
    try {
      app::KeyLoop(run.run);
    } catch (const platform::ScriptExhausted&) {
    }
    pressed += keys + 1;
  }
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(pressed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageDownThroughLargestBook)->Unit(benchmark::kMillisecond);

void BM_StartUpToFirstScreen(benchmark::State& state) {
  const std::vector<uint8_t> block = PageBook();
  for (auto _ : state) {
    Started run(block);
    benchmark::DoNotOptimize(run.scr.mem.cells().data());
  }
}
BENCHMARK(BM_StartUpToFirstScreen);

}  // namespace

BENCHMARK_MAIN();
