/*
 * Checks that windows give back what they covered, and that the cursor and area calls keep to
 * their limits. Opening a window saves the cells and the cursor on a stack of at most ten, and
 * closing takes the top entry off, so windows must close in the reverse of the order they opened.
 * The tests take a copy of the whole grid, change cells and cursor, and compare after closing.
 * Areas are given by inclusive corners counted from 1.
 */
#include "screen/windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/writer.h"
#include "screen_fixture.h"
#include "support/screen_text.h"

namespace screen_test {
namespace {

using support::RowText;

// Adds a patterned background to the started screen, since a window restored over blanks would
// look right even in the wrong place.
class WindowsTest : public ScreenTest {
 protected:
  // Every cell different, so that a misplaced restore shows.
  void FillWithPattern() {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        // Gives codes 33 to 122, so a cell is never blank. Row 1, column 1 gets 33 + 8 = 41, which
        // is ')', with attribute 2; one character is written at a time because each cell has its
        // own attribute.
        const auto ch = static_cast<char>('!' + (row * 7 + column) % 90);
        screen::WriteAt(s, column, row, static_cast<uint8_t>(row + column), std::string(1, ch));
      }
    }
  }
};

TEST_F(WindowsTest, ClosingAWindowGivesBackCellsAndCursor) {
  FillWithPattern();
  screen::SetCursorPosition(s, 33, 14);
  screen::SetCursorShape(s, 6, 7);
  const std::vector<platform::Cell> before = s.mem.cells();
  const screen::CursorState cursor = screen::GetCursorState(s);

  ASSERT_TRUE(screen::OpenWindow(s, 8, 6, 72, 20, 15, 1, 2));
  EXPECT_EQ(screen::WindowDepth(s), 1);
  // The frame's corner is in column 9, not 8: the window keeps a blank margin column inside its
  // own rectangle, and that column must be restored too.
  EXPECT_EQ(RowText(s.mem, 6, 8, 10), " \xC9\xCD");
  EXPECT_EQ(RowText(s.mem, 10, 8, 12), " \xBA   ");
  // Text, cursor position and cursor shape are all changed, so closing has to bring back each of
  // them.
  screen::WriteAt(s, 12, 10, 0x1E, "inside the window");
  screen::CursorTo(s, 20, 12);
  screen::CursorOff(s);

  screen::CloseWindow(s);
  EXPECT_EQ(screen::WindowDepth(s), 0);
  EXPECT_EQ(s.mem.cells(), before);
  EXPECT_EQ(screen::GetCursorState(s), cursor);
}

TEST_F(WindowsTest, NestedWindowsCloseInReverseOrder) {
  FillWithPattern();
  screen::SetCursorPosition(s, 1, 1);
  const std::vector<platform::Cell> bottom = s.mem.cells();
  ASSERT_TRUE(screen::OpenWindow(s, 5, 5, 40, 15, 15, 1, 1));
  screen::WriteAt(s, 7, 7, 0x1F, "first");
  screen::SetCursorPosition(s, 7, 8);
  // Taken after the text and the cursor move in the first window, so the second one must give back
  // that state and not the first window as it was drawn.
  const std::vector<platform::Cell> middle = s.mem.cells();

  // Overlaps the first window in columns 30 to 40 and rows 10 to 15, where restoring in the wrong
  // order would show.
  ASSERT_TRUE(screen::OpenWindow(s, 30, 10, 70, 20, 14, 4, 2));
  screen::WriteAt(s, 32, 12, 0x4E, "second");
  screen::CursorTo(s, 50, 18);

  screen::CloseWindow(s);
  EXPECT_EQ(s.mem.cells(), middle);
  EXPECT_EQ(screen::CursorColumn(s), 7);
  EXPECT_EQ(screen::CursorRow(s), 8);
  screen::CloseWindow(s);
  EXPECT_EQ(s.mem.cells(), bottom);
  EXPECT_EQ(screen::CursorColumn(s), 1);
  EXPECT_EQ(screen::CursorRow(s), 1);

  screen::CloseWindow(s);  // none open: nothing happens
  EXPECT_EQ(s.mem.cells(), bottom);
  EXPECT_EQ(screen::WindowDepth(s), 0);
}

TEST_F(WindowsTest, AHiddenCursorIsSavedAsZeroAndComesBackHidden) {
  screen::CursorOff(s);
  // A start and end of 0 stand for a hidden cursor in the saved state, which is how closing the
  // window knows to hide it again.
  EXPECT_EQ(screen::GetCursorState(s).start, 0);
  EXPECT_EQ(screen::GetCursorState(s).end, 0);
  EXPECT_FALSE(s.mem.CursorVisible());
  ASSERT_TRUE(screen::OpenWindow(s, 8, 6, 72, 20, 15, 1, 2));
  screen::CursorOn(s);
  EXPECT_TRUE(s.mem.CursorVisible());
  screen::CloseWindow(s);
  EXPECT_FALSE(s.mem.CursorVisible());
}

TEST_F(WindowsTest, CursorStateKeepsTheLowFourBitsOfTheScanLines) {
  // 0x26 keeps 6 and 0x17 keeps 7; the high four bits are dropped.
  screen::SetCursorShape(s, 0x26, 0x17);
  EXPECT_EQ(screen::GetCursorState(s).start, 6);
  EXPECT_EQ(screen::GetCursorState(s).end, 7);
  // A start line of 0 with another end line is still a visible shape.
  screen::SetCursorShape(s, 0, 5);
  EXPECT_TRUE(s.mem.CursorVisible());
}

TEST_F(WindowsTest, AnEleventhWindowIsRefused) {
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    // Each window lies one column and one row further on and overlaps the one before, so ten saved
    // areas are stacked.
    ASSERT_TRUE(screen::OpenWindow(s, k, k, k + 20, k + 5, 15, 1, 1));
  }
  const std::vector<platform::Cell> full = s.mem.cells();
  // The refusal must come before anything is drawn or saved: depth and cells stay as they were.
  EXPECT_FALSE(screen::OpenWindow(s, 40, 12, 60, 18, 15, 4, 2));
  EXPECT_EQ(screen::WindowDepth(s), 10);
  EXPECT_EQ(s.mem.cells(), full);
  for (int k = 10; k >= 1; --k) screen::CloseWindow(s);
  // A blank screen gives 25 empty lines joined by 24 line breaks.
  EXPECT_EQ(support::ScreenText(s.mem, 1, 25), std::string(24, '\n'));
}

TEST_F(WindowsTest, CursorToIgnoresPositionsOffTheScreen) {
  struct Case {
    int column, row;
    bool moves;
  } const cases[] = {
      {80, 25, true}, {1, 1, true}, {0, 5, false}, {81, 5, false}, {5, 0, false}, {5, 26, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    // Starts from a known place, so a refused move shows as the cursor still standing at 40,12.
    screen::CursorTo(s, 40, 12);
    screen::CursorTo(s, c.column, c.row);
    EXPECT_EQ(screen::CursorColumn(s), c.moves ? c.column : 40);
    EXPECT_EQ(screen::CursorRow(s), c.moves ? c.row : 12);
  }
}

TEST_F(WindowsTest, SavedAreasAreRowAfterRow) {
  screen::WriteAt(s, 2, 2, 0x1E, "ab");
  screen::WriteAt(s, 2, 3, 0x4F, "cd");
  const std::vector<platform::Cell> cells = screen::SaveArea(s, 2, 2, 3, 3);
  const std::vector<platform::Cell> expected = {{'a', 0x1E}, {'b', 0x1E}, {'c', 0x4F}, {'d', 0x4F}};
  EXPECT_EQ(cells, expected);
  // Four cells go back as two rows of two. The target only needs the same shape, not the same
  // place.
  screen::RestoreArea(s, 70, 20, 71, 21, cells);
  EXPECT_EQ(RowText(s.mem, 20, 69, 72), " ab ");
  EXPECT_EQ(RowText(s.mem, 21, 69, 72), " cd ");
  EXPECT_EQ(screen::ReadCell(s, 71, 21), (platform::Cell{'d', 0x4F}));
  EXPECT_EQ(screen::ReadCharAt(s, 70, 20), 'a');
}

TEST_F(WindowsTest, FillAreaOverTheWholeScreenGivesOneAttribute) {
  FillWithPattern();
  screen::FillArea(s, 1, 1, 80, 25, 7, 1, ' ');
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE(row);
    // 0x17 is background 1 and foreground 7, in a single run of 80 cells.
    EXPECT_EQ(support::AttrRuns(s.mem, row), "17*80");
    EXPECT_EQ(RowText(s.mem, row), std::string(80, ' '));
  }
}

// FillArea is PaintArea, then the character written over the same cells
// (RepeatChar of the width): a rectangle inside the screen, at its edges,
// with columns off the screen (those cells fall in the rows beside it, as
// in the PC's memory) and wider than the screen.
TEST_F(WindowsTest, FillAreaIsPaintAreaThenTheCharacters) {
  // The grid is addressed as one run of cells, so column 0 of row 4 is column 80 of row 3, and
  // column 81 of row 4 is column 1 of row 5. Rows 26 and 27 are dropped, and an x2 left of x1
  // gives a width of 0.
  const struct {
    const char* name;
    int x1, y1, x2, y2;
  } cases[] = {
      {"inside", 10, 3, 30, 7},          {"one cell", 5, 5, 5, 5},
      {"the corners", 1, 1, 80, 25},     {"column 0", 0, 4, 20, 6},
      {"past column 80", 70, 4, 85, 6},  {"wider than the screen", 1, 2, 90, 3},
      {"off the bottom", 1, 24, 80, 27}, {"empty", 30, 5, 29, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FillWithPattern();
    screen::FillArea(s, c.x1, c.y1, c.x2, c.y2, 14, 1, '#');
    const std::vector<platform::Cell> filled = s.mem.cells();
    // Both ways must start from the same cells, as any cell they leave alone is compared too.
    FillWithPattern();
    screen::PaintArea(s, c.x1, c.y1, c.x2, c.y2, 14, 1);
    // For the case of 90 columns RepeatChar returns a single character, so each row is painted in
    // full width but gets one '#'. FillArea has to match that.
    const std::string line = screen::RepeatChar(c.x2 - c.x1 + 1, '#');
    for (int row = c.y1; row <= c.y2; ++row) screen::WriteCharsAt(s, c.x1, row, line);
    for (int i = 0; i < s.mem.CellCount(); ++i) {
      ASSERT_EQ(filled[static_cast<size_t>(i)], s.mem.Get(i)) << "cell " << i;
    }
  }
}

}  // namespace
}  // namespace screen_test
