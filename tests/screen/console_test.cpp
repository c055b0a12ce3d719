/*
 * Runs console operations on an 80 by 25 screen and reads back cells, attributes, cursor and
 * window. Colour, window and cursor are state kept in the fixture's screen s, so a test sets them
 * before the edit or write that depends on them. Columns and rows count from 1, column first, and
 * cursor positions are those of the whole screen even while a smaller window is set.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/windows.h"
#include "screen/writer.h"
#include "screen_fixture.h"
#include "support/screen_text.h"

namespace screen_test {
namespace {

using support::RowAttrs;
using support::RowText;

// A letter per row shows where a row came from after a move: a 'Y' found in row 24 was in row 25
// before.
class ConsoleTest : public ScreenTest {
 protected:
  // Row r is filled with the letter 'A' + r - 1.
  void FillRowsWithLetters() {
    for (int row = 1; row <= 25; ++row) {
      screen::WriteAt(s, 1, row, 0x07, std::string(80, static_cast<char>('A' + row - 1)));
    }
  }
  // The first character of every row, top to bottom.
  std::string FirstColumn() {
    std::string column;
    for (int row = 1; row <= 25; ++row) column += static_cast<char>(screen::ReadCharAt(s, 1, row));
    return column;
  }
};

// The window covers rows 2 to 24, so A and Y stay put. Inserting at row 2 pushes B to W down one
// and drops X; deleting there drops B, moves C to X up and leaves row 24 blank.
TEST_F(ConsoleTest, InsertAndDeleteLineStayInsideTheTextWindow) {
  struct Case {
    const char* name;
    void (*edit)(screen::Screen&);
    std::string first_column;
  } const cases[] = {
      {"insert", screen::InsertLine, "A BCDEFGHIJKLMNOPQRSTUVWY"},
      {"delete", screen::DeleteLine, "ACDEFGHIJKLMNOPQRSTUVWX Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillRowsWithLetters();
    screen::SetConsoleColour(s, 0x1E);
    screen::SetConsoleWindow(s, 1, 2, 80, 24);
    screen::CursorTo(s, 1, 2);
    c.edit(s);
    screen::ResetConsoleWindow(s);
    EXPECT_EQ(FirstColumn(), c.first_column);
    // The space marks the blank row: index 1 gives row 2 for the insert, index 23 gives row 24 for
    // the delete.
    const int blank_row = static_cast<int>(c.first_column.find(' ')) + 1;
    EXPECT_EQ(RowText(s.mem, blank_row), std::string(80, ' '));
    // The new row takes the console colour, not the 07 of the rows around it.
    EXPECT_EQ(support::AttrRuns(s.mem, blank_row), "1E*80");
    EXPECT_EQ(screen::CursorRow(s), 2);
  }
}

TEST_F(ConsoleTest, LineInsertionKeepsToTheWindowColumns) {
  FillRowsWithLetters();
  screen::SetConsoleWindow(s, 10, 3, 12, 5);
  screen::CursorTo(s, 11, 4);
  screen::InsertLine(s);
  // Columns 9 and 13 lie just outside the window and must keep their letters. Inside, the D cells
  // move to row 5 and the E cells drop out, though the cursor is in the middle column.
  EXPECT_EQ(RowText(s.mem, 3, 9, 13), "CCCCC");
  EXPECT_EQ(RowText(s.mem, 4, 9, 13), "D   D");
  EXPECT_EQ(RowText(s.mem, 5, 9, 13), "EDDDE");
  EXPECT_EQ(RowText(s.mem, 6, 9, 13), "FFFFF");
}

TEST_F(ConsoleTest, LineDeletionKeepsToTheWindowColumns) {
  FillRowsWithLetters();
  screen::SetConsoleWindow(s, 10, 3, 12, 6);
  screen::CursorTo(s, 11, 4);
  screen::DeleteLine(s);
  EXPECT_EQ(RowText(s.mem, 3, 9, 13), "CCCCC");
  EXPECT_EQ(RowText(s.mem, 4, 9, 13), "DEEED");
  EXPECT_EQ(RowText(s.mem, 5, 9, 13), "EFFFE");
  // The row freed at the window's bottom is blank between its untouched edges.
  EXPECT_EQ(RowText(s.mem, 6, 9, 13), "F   F");
  EXPECT_EQ(RowText(s.mem, 7, 9, 13), "GGGGG");
}

TEST_F(ConsoleTest, WritesMoveTheCursorWrapAndScrollAtTheBottom) {
  FillRowsWithLetters();
  screen::SetConsoleColour(s, 0x4F);
  screen::CursorTo(s, 79, 24);
  screen::ConsoleWrite(s, "abc");
  EXPECT_EQ(RowText(s.mem, 24, 78, 80), "Xab");
  EXPECT_EQ(RowText(s.mem, 25, 1, 2), "cY");
  // Column 2 still has 07: a write colours just the cells it fills.
  EXPECT_EQ(RowAttrs(s.mem, 25, 1, 2), "4F07");
  EXPECT_EQ(screen::CursorColumn(s), 2);
  EXPECT_EQ(screen::CursorRow(s), 25);

  screen::CursorTo(s, 79, 25);
  screen::ConsoleWrite(s, "xyz");  // y fills the last cell: the screen scrolls up
  // The 'c' written to row 25 above has moved up to row 24, ahead of the new 'z'.
  EXPECT_EQ(FirstColumn(), "BCDEFGHIJKLMNOPQRSTUVWXcz");
  EXPECT_EQ(RowText(s.mem, 24, 78, 80), "Yxy");
  EXPECT_EQ(RowText(s.mem, 25), "z" + std::string(79, ' '));
  EXPECT_EQ(RowAttrs(s.mem, 25, 1, 2), "4F4F");
  EXPECT_EQ(screen::CursorColumn(s), 2);
}

TEST_F(ConsoleTest, LineEndsAndControlCharacters) {
  screen::CursorTo(s, 5, 3);
  screen::ConsoleWrite(s, "ab\r\ncd\bX");
  EXPECT_EQ(RowText(s.mem, 3, 1, 7), "    ab ");
  // The backspace steps back onto the 'd' and X overwrites it.
  EXPECT_EQ(RowText(s.mem, 4, 1, 3), "cX ");
  screen::ConsoleLineEnd(s);
  EXPECT_EQ(screen::CursorColumn(s), 1);
  EXPECT_EQ(screen::CursorRow(s), 5);
  screen::ConsoleWrite(s, "\a");
  EXPECT_EQ(term.BeepCount(), 1);
}

TEST_F(ConsoleTest, ClearScreenUsesTheConsoleColourAndHomesTheCursor) {
  FillRowsWithLetters();
  screen::SetConsoleColour(s, 0x17);
  screen::CursorTo(s, 40, 12);
  screen::ClearScreen(s);
  // 25 blank rows come out as empty lines with 24 line breaks between them.
  EXPECT_EQ(support::ScreenText(s.mem, 1, 25), std::string(24, '\n'));
  EXPECT_EQ(support::AttrRuns(s.mem, 1), "17*80");
  EXPECT_EQ(support::AttrRuns(s.mem, 25), "17*80");
  EXPECT_EQ(screen::CursorColumn(s), 1);
  EXPECT_EQ(screen::CursorRow(s), 1);
}

TEST_F(ConsoleTest, ForegroundWhiteKeepsTheBackgroundAndClearsBlink) {
  screen::SetConsoleColour(s, 0x9E);
  screen::SetConsoleForeground(s, 15);
  // 0x9E keeps its background bits 0x10, loses the blink bit 0x80 and gains 0x0F, giving 0x1F.
  EXPECT_EQ(screen::ConsoleColour(s), 0x1F);
  screen::SetConsoleColour(s, 0x70);
  screen::SetConsoleForeground(s, 15);
  EXPECT_EQ(screen::ConsoleColour(s), 0x7F);
}

TEST_F(ConsoleTest, AWindowOffTheScreenIsIgnored) {
  screen::SetConsoleWindow(s, 1, 2, 80, 24);
  // The refused windows are, in turn, too wide, with left beyond right, and too low. Cutting 81
  // back to 80 would give the same window as before, so it is the last call, with its top row 10,
  // that shows a bad window is dropped whole.
  screen::SetConsoleWindow(s, 1, 2, 81, 24);
  screen::SetConsoleWindow(s, 5, 2, 4, 24);
  screen::SetConsoleWindow(s, 1, 10, 80, 26);
  EXPECT_EQ(s.console_window.x1, 1);
  EXPECT_EQ(s.console_window.y1, 2);
  EXPECT_EQ(s.console_window.x2, 80);
  EXPECT_EQ(s.console_window.y2, 24);
}

}  // namespace
}  // namespace screen_test
