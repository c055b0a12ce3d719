// The cost of the screen writer composing what brings the terminal up to
// date, on tmux-256color (no bce, no rep), 80x25, for a page of text:
//  - an unchanged grid (it must send nothing and cost next to nothing);
//  - one changed row (the status line);
//  - a scroll of the text rows by one, a new line coming in at the bottom;
//  - a new page (every text row changed).
// Counter: bytes, what one update sends.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/screen_memory.h"
#include "platform/tty/cell_look.h"
#include "platform/tty/screen_writer.h"
#include "platform/tty/terminal_caps.h"

namespace {

using platform::Cell;
using platform::ScreenMemory;
using platform::tty::ScreenWriter;

constexpr int kRows = 25;
constexpr uint8_t kBar = 0x70, kText = 0x07, kBold = 0x0E;

void WriteText(ScreenMemory& screen, int column, int row, const std::string& text, uint8_t attr) {
  for (char ch : text) {
    screen.Put(ScreenMemory::IndexOf(column++, row), Cell{static_cast<uint8_t>(ch), attr});
  }
}

// Text line n: some 30 to 75 characters, a bold word in it.
void WriteLine(ScreenMemory& screen, int row, int n) {
  WriteText(screen, 1, row, std::string(platform::kColumns, ' '), kText);
  std::string text = "  Line " + std::to_string(n) + ":";
  for (int word = 0; text.size() < 30 + static_cast<size_t>(n * 7 % 45); ++word)
    text += word % 3 ? " reader" : " moves";
  WriteText(screen, 1, row, text, kText);
  WriteText(screen, 10, row, "moves", kBold);
}

void WritePage(ScreenMemory& screen, int first) {
  WriteText(screen, 1, 1, std::string(platform::kColumns, ' '), kBar);
  WriteText(screen, 2, 1, "The book", kBar);
  for (int row = 2; row < kRows; ++row) WriteLine(screen, row, first + row - 2);
  WriteText(screen, 1, kRows, std::string(platform::kColumns, ' '), kBar);
  WriteText(screen, 2, kRows, "L: " + std::to_string(first), kBar);
}

void ScrollUp(ScreenMemory& screen, int new_line) {
  for (int row = 2; row < kRows - 1; ++row) {
    for (int column = 1; column <= platform::kColumns; ++column)
      screen.Put(ScreenMemory::IndexOf(column, row), screen.At(column, row + 1));
  }
  WriteLine(screen, kRows - 1, new_line);
}

std::unique_ptr<ScreenWriter> NewWriter() {
  platform::tty::TerminalCaps caps;
  if (!platform::tty::LoadTerminalCaps("tmux-256color", caps)) return nullptr;
  auto writer =
      std::make_unique<ScreenWriter>(std::move(caps), platform::tty::ColourMode::kColour16, true);
  writer->Cleared();
  return writer;
}

// Each iteration: the change made to the grid (not timed), then one update.
template <typename Change>
void RunUpdates(benchmark::State& state, Change change) {
  std::unique_ptr<ScreenWriter> writer = NewWriter();
  if (!writer) {
    state.SkipWithError("the terminal database lacks tmux-256color");
    return;
  }
  ScreenMemory screen(kRows);
  screen.bright_background = true;
  screen.cursor_start = screen.cursor_end = 0;
  WritePage(screen, 1);
  std::string out;
  writer->Update(screen, kRows, platform::kColumns, out);
  size_t bytes = 0;
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    change(screen, ++step);
    out.clear();
    state.ResumeTiming();
    writer->Update(screen, kRows, platform::kColumns, out);
    bytes = out.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_WriterUnchangedGrid(benchmark::State& state) {
  RunUpdates(state, [](ScreenMemory&, int) {});
}
BENCHMARK(BM_WriterUnchangedGrid);

void BM_WriterOneChangedRow(benchmark::State& state) {
  RunUpdates(state, [](ScreenMemory& screen, int step) {
    WriteText(screen, 2, kRows, "L: " + std::to_string(step % 1000 + 1000), kBar);
  });
}
BENCHMARK(BM_WriterOneChangedRow);

void BM_WriterScroll(benchmark::State& state) {
  RunUpdates(state, [](ScreenMemory& screen, int step) { ScrollUp(screen, step + 30); });
}
BENCHMARK(BM_WriterScroll);

void BM_WriterNewPage(benchmark::State& state) {
  RunUpdates(state, [](ScreenMemory& screen, int step) { WritePage(screen, step % 2 ? 500 : 1); });
}
BENCHMARK(BM_WriterNewPage);

}  // namespace

BENCHMARK_MAIN();
