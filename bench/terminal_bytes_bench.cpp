// Bytes the terminal backend sends to an 80x25 xterm-256color terminal (a
// pseudo-terminal) to bring it up to date after three typical changes of a
// page: one row (the status line), a one-line scroll of the text rows (rows
// 2 to 24 move up by one, a new line comes in at the bottom) and a change of
// every cell. Counters: first_page, one_row, scroll, full_screen (bytes).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/screen_memory.h"
#include "platform/terminal.h"
#include "platform/tty/tty_terminal.h"
#include "support/pty_bytes.h"

namespace {

using platform::Cell;
using platform::ScreenMemory;

constexpr int kRows = 25;
constexpr uint8_t kBarAttr = 0x70;
constexpr uint8_t kTextAttr = 0x17;
constexpr uint8_t kBoldAttr = 0x1F;

void WriteRow(ScreenMemory& screen, int row, const std::string& text, uint8_t attr) {
  for (int column = 1; column <= platform::kColumns; ++column) {
    auto ch =
        static_cast<uint8_t>(column <= static_cast<int>(text.size()) ? text[column - 1] : ' ');
    screen.Put(ScreenMemory::IndexOf(column, row), Cell{ch, attr});
  }
}

// Two vocabularies, so that a new page differs from the old one in nearly
// every cell.
constexpr const char* kWords[] = {"the",   "viewer", "shows",  "a",     "book",    "page",
                                  "with",  "its",    "text",   "lines", "and",     "sections",
                                  "while", "the",    "reader", "moves", "through", "it"};
constexpr const char* kOtherWords[] = {"Every", "CELL",  "of",     "THIS", "screen", "NOW",
                                       "holds", "OTHER", "glyphs", "IN",   "other",  "PLACES",
                                       "so",    "THAT",  "all",    "MUST", "change", "AT_ONCE"};

// A line of book text: words of varying length, the first word bold.
void WriteTextLine(ScreenMemory& screen, int row, int line, std::span<const char* const> words) {
  std::string text = "  ";
  for (size_t word = static_cast<size_t>(line); text.size() < 60 + static_cast<size_t>(line % 15);
       ++word) {
    text += words[word % words.size()];
    text += ' ';
  }
  WriteRow(screen, row, text, kTextAttr);
  size_t first_word_end = text.find(' ', 2);
  for (size_t column = 2; column < first_word_end; ++column) {
    screen.Put(ScreenMemory::IndexOf(static_cast<int>(column) + 1, row),
               Cell{static_cast<uint8_t>(text[column]), kBoldAttr});
  }
}

void WritePage(ScreenMemory& screen, int first_line, std::span<const char* const> words) {
  WriteRow(screen, 1, " " + std::string(words[4]) + " " + std::to_string(first_line), kBarAttr);
  for (int row = 2; row < kRows; ++row) WriteTextLine(screen, row, first_line + row - 2, words);
  WriteRow(screen, kRows, " Line " + std::to_string(first_line) + "   12%   " + words[0], kBarAttr);
}

void ScrollTextRows(ScreenMemory& screen, int new_line) {
  for (int row = 2; row < kRows - 1; ++row) {
    for (int column = 1; column <= platform::kColumns; ++column) {
      screen.Put(ScreenMemory::IndexOf(column, row), screen.At(column, row + 1));
    }
  }
  WriteTextLine(screen, kRows - 1, new_line, kWords);
}

void BM_TerminalBytes(benchmark::State& state) {
  std::unique_ptr<platform::Terminal> terminal;
  ScreenMemory screen(kRows);
  screen.bright_background = true;
  screen.cursor_start = screen.cursor_end = 0;
  auto present = [&] { terminal->Present(screen); };
  std::vector<std::function<void()>> steps = {
      [&] {
        terminal = platform::OpenTerminal();
        if (!terminal) std::_Exit(4);
        WritePage(screen, 1, kWords);
        present();
      },
      [&] {
        WriteRow(screen, kRows, " Line 2   13%   Chapter one", kBarAttr);
        present();
      },
      [&] {
        ScrollTextRows(screen, 1 + kRows - 2);
        present();
      },
      [&] {
        WritePage(screen, 500, kOtherWords);
        present();
      },
      [&] { terminal.reset(); },
  };
  std::optional<std::vector<long>> bytes;
  for (auto _ : state) {
    bytes = support::CountTerminalBytes({kRows, platform::kColumns}, "xterm-256color", steps);
    if (!bytes) {
      state.SkipWithError("the terminal backend could not be run on a pseudo-terminal");
      return;
    }
  }
  state.counters["first_page"] = static_cast<double>((*bytes)[0]);
  state.counters["one_row"] = static_cast<double>((*bytes)[1]);
  state.counters["scroll"] = static_cast<double>((*bytes)[2]);
  state.counters["full_screen"] = static_cast<double>((*bytes)[3]);
}
BENCHMARK(BM_TerminalBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
