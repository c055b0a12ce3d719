/*
 * Measures how many bytes the terminal backend sends, step by step, on a pseudo-terminal.
 * CountTerminalBytes runs a list of steps in a child process and returns one count for each, or
 * nothing if the child fails. The backend's steps share a terminal and a screen memory by
 * reference: the first opens the terminal and draws, later ones change the screen and present it,
 * and the last closes the terminal.
 */
#include "support/pty_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/screen_memory.h"
#include "platform/tty/tty_terminal.h"

namespace platform::tty {
namespace {

using support::CountTerminalBytes;

void Send(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Without the flush, bytes could stay in the stdio buffer and be counted in a later step.
  std::fflush(stdout);
}

TEST(PtyBytesTest, CountsWhatEachStepSends) {
  auto counts =
      CountTerminalBytes({25, 80}, "xterm-256color",
                         {[] { Send("hello"); }, [] {}, [] { Send(std::string(6000, 'x')); }});
  ASSERT_TRUE(counts.has_value());
  EXPECT_EQ(*counts, (std::vector<long>{5, 0, 6000}));
}

TEST(PtyBytesTest, AChildThatFailsGivesNothing) {
  EXPECT_FALSE(CountTerminalBytes({25, 80}, "xterm-256color", {[] { std::_Exit(1); }}).has_value());
}

// The terminal backend on a pseudo-terminal: presenting an unchanged screen
// sends nothing, and one changed cell far less than a changed row.
TEST(PtyBytesTest, PresentSendsOnlyChangedCells) {
  // Opened only in the first step, so that it finds the child's pseudo-terminal; the parent's own
  // pointer stays null.
  std::unique_ptr<Terminal> terminal;
  ScreenMemory screen(25);
  std::vector<std::function<void()>> steps = {
      [&] {
        terminal = OpenTerminal();
        // Ending the child makes the counts empty, so the test fails instead of going on with a
        // null terminal.
        if (!terminal) std::_Exit(4);
        // Letters that vary from cell to cell: no run for the writer to repeat.
        for (int i = 0; i < screen.CellCount(); ++i) {
          screen.Put(i, Cell{static_cast<uint8_t>('a' + i % 26), 0x1E});
        }
        terminal->Present(screen);
      },
      [&] { terminal->Present(screen); },
      [&] {
        // The page has j here, as the index is 11 * 80 + 39 = 919 and 919 % 26 = 9, so b is a real
        // change.
        screen.Put(ScreenMemory::IndexOf(40, 12), Cell{'b', 0x1E});
        terminal->Present(screen);
      },
      [&] {
        for (int column = 1; column <= kColumns; ++column) {
          // Capitals replace small letters, so every cell of the row differs and costs at least
          // one byte.
          screen.Put(ScreenMemory::IndexOf(column, 5),
                     Cell{static_cast<uint8_t>('A' + column % 26), 0x1E});
        }
        terminal->Present(screen);
      },
      [&] { terminal.reset(); },
  };
  auto counts = CountTerminalBytes({25, 80}, "xterm-256color", steps);
  ASSERT_TRUE(counts.has_value());
  const long first = (*counts)[0], unchanged = (*counts)[1], one_cell = (*counts)[2],
             one_row = (*counts)[3], closing = (*counts)[4];
  // 25 rows of 80 cells are 2000 characters, and the control sequences come on top.
  EXPECT_GT(first, 2000) << "the first page is drawn whole";
  EXPECT_EQ(unchanged, 0);
  EXPECT_GT(one_cell, 0);
  EXPECT_GE(one_row, kColumns);
  EXPECT_LE(one_cell, one_row - kColumns / 2) << "one cell should not send its row again";
  EXPECT_GT(closing, 0) << "closing gives the terminal back";
}

// The screen the terminal is handed over with is drawn only where nobody
// would see it otherwise: a terminal with an alternate screen shows its own
// screen again when handed over.
TEST(PtyBytesTest, TheLastScreenIsDrawnOnlyWithoutAnAlternateScreen) {
  const struct {
    const char* term;
    bool drawn;
  } cases[] = {{"xterm-256color", false}, {"tmux-256color", false}, {"vt100", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    std::unique_ptr<Terminal> terminal;
    ScreenMemory screen(25);
    std::vector<std::function<void()>> steps = {
        [&] {
          terminal = OpenTerminal();
          if (!terminal) std::_Exit(4);
          for (int i = 0; i < screen.CellCount(); ++i) {
            screen.Put(i, Cell{static_cast<uint8_t>('a' + i % 26), 0x1E});
          }
          terminal->Present(screen);
        },
        [&] {
          // The screen memory does change here, so a count of 0 comes from the alternate screen
          // and not from there being nothing to draw.
          screen.Fill(0, screen.CellCount(), Cell{' ', 0x07});
          terminal->PresentBeforeHandOver(screen);
        },
        [&] { terminal.reset(); },
    };
    auto counts = CountTerminalBytes({25, 80}, c.term, steps);
    ASSERT_TRUE(counts.has_value());
    EXPECT_GT((*counts)[0], 2000) << "the first page is drawn whole";
    if (c.drawn) {
      EXPECT_GT((*counts)[1], 25) << "every row is cleared";
    } else {
      EXPECT_EQ((*counts)[1], 0);
    }
    EXPECT_GT((*counts)[2], 0) << "closing gives the terminal back";
  }
}

}  // namespace
}  // namespace platform::tty
