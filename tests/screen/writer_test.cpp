/*
 * Checks what the drawing calls put into the screen's grid, and how the video setup, blink
 * switches and resizing change the Screen. Positions are columns and rows counted from 1, and each
 * cell holds a character and an attribute that can be written together or apart. Text and runs
 * flow on into the next row and are dropped outside the grid, while ClearArea stops at column 80.
 * Many tests first fill the screen with dots or copy its cells, so that a cell touched by mistake
 * shows.
 */
#include "screen/writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "screen/console.h"
#include "screen/windows.h"
#include "screen_fixture.h"
#include "support/screen_text.h"

namespace screen_test {
namespace {

using screen::Screen;
using support::RowAttrs;
using support::RowText;

// The background goes into the high four bits: 1 * 16 + 14 is 0x1E. A background of 0x1F would
// need nine bits, 0x1F0, and is cut to 0xF0.
TEST(MakeAttrTest, CombinesWithoutMasking) {
  EXPECT_EQ(screen::MakeAttr(14, 1), 0x1E);
  EXPECT_EQ(screen::MakeAttr(15, 0), 0x0F);
  // A foreground above 15 spills into the background bits; 8 bits are kept.
  EXPECT_EQ(screen::MakeAttr(0x1F, 0x02), 0x3F);
  EXPECT_EQ(screen::MakeAttr(0, 0x1F), 0xF0);
}

// 80 is the last count that is honoured; from 81 on the result is one character, not 80. Callers
// that pass the width of an area depend on this.
TEST(RepeatCharTest, CountsAbove80GiveOneCharacter) {
  struct Case {
    int count;
    std::string expected;
  } const cases[] = {
      {0, ""}, {1, "x"}, {80, std::string(80, 'x')}, {81, "x"}, {255, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(screen::RepeatChar(c.count, 'x'), c.expected);
  }
}

using WriterTest = ScreenTest;

TEST_F(WriterTest, WriteAtRunsOnIntoNextRowAndDropsCellsPastTheGrid) {
  // Columns 78 to 80 take "abc", and "de" goes on in columns 1 and 2 of row 4.
  screen::WriteAt(s, 78, 3, 0x1E, "abcde");
  EXPECT_EQ(RowText(s.mem, 3, 77, 80), " abc");
  EXPECT_EQ(RowText(s.mem, 4, 1, 3), "de ");
  EXPECT_EQ(RowAttrs(s.mem, 4, 1, 3), "1E1E07");

  const auto before = s.mem.cells();
  screen::WriteAt(s, 5, 5, 0x70, "");
  EXPECT_EQ(s.mem.cells(), before);

  // Two cells are left in the last row; the y and z have no cell to go to.
  screen::WriteAt(s, 79, 25, 0x70, "wxyz");
  EXPECT_EQ(RowText(s.mem, 25, 79, 80), "wx");
  EXPECT_EQ(s.mem.CellCount(), 25 * 80);
}

// A run is written as one block, with the same clipping as WriteAt: on into
// the next row, nothing before the first cell or past the last.
TEST_F(WriterTest, FillAtRunsOnAndClipsAtBothEndsOfTheGrid) {
  screen::FillAt(s, 79, 3, 0x1E, 'x', 4);
  EXPECT_EQ(RowText(s.mem, 3, 78, 80), " xx");
  EXPECT_EQ(RowText(s.mem, 4, 1, 3), "xx ");
  EXPECT_EQ(RowAttrs(s.mem, 4, 1, 3), "1E1E07");

  // Row 0, column 78 lies three cells before the first one, so of five characters the last two
  // land in columns 1 and 2.
  screen::FillAt(s, 78, 0, 0x70, 'y', 5);  // the three cells before the grid are dropped
  EXPECT_EQ(RowText(s.mem, 1, 1, 3), "yy ");
  // Blanks those two cells, so that the next check cannot pass on what the run left there.
  screen::FillAt(s, 1, 1, 0x07, ' ', 2);
  screen::WriteAt(s, 80, 0, 0x70, "abc");
  EXPECT_EQ(RowText(s.mem, 1, 1, 3), "bc ");  // so is the one of a text

  const auto before = s.mem.cells();
  // A count of zero or less writes nothing; a negative one must not be taken for a large one.
  screen::FillAt(s, 5, 5, 0x70, 'z', 0);
  screen::FillAt(s, 5, 5, 0x70, 'z', -3);
  EXPECT_EQ(s.mem.cells(), before);

  screen::FillAt(s, 79, 25, 0x4F, 'w', 10);
  EXPECT_EQ(RowText(s.mem, 25, 78, 80), " ww");
  EXPECT_EQ(s.mem.CellCount(), 25 * 80);
}

TEST_F(WriterTest, CharactersAndAttributesAreWrittenApart) {
  screen::WriteAt(s, 1, 1, 0x1E, "abcd");
  // Writes characters and leaves the attributes, while SetAttrRun below does the reverse.
  screen::WriteCharsAt(s, 2, 1, "XY");
  EXPECT_EQ(RowText(s.mem, 1, 1, 4), "aXYd");
  EXPECT_EQ(RowAttrs(s.mem, 1, 1, 4), "1E1E1E1E");

  // Three cells from column 3, so it also colours columns 4 and 5. The blank in column 5 shows
  // that the run does not depend on there being text.
  screen::SetAttrRun(s, 3, 1, 0x4F, 3);
  EXPECT_EQ(RowText(s.mem, 1, 1, 6), "aXYd  ");
  EXPECT_EQ(RowAttrs(s.mem, 1, 1, 6), "1E1E4F4F4F07");
  screen::SetAttrRun(s, 1, 1, 0x70, 0);
  EXPECT_EQ(RowAttrs(s.mem, 1, 1, 1), "1E");

  // Both corners belong to the area: columns 2 and 3 of rows 2 and 3 change, and row 4 does not.
  screen::PaintArea(s, 2, 2, 3, 3, 15, 1);
  EXPECT_EQ(RowAttrs(s.mem, 2, 1, 4), "071F1F07");
  EXPECT_EQ(RowAttrs(s.mem, 3, 1, 4), "071F1F07");
  EXPECT_EQ(RowAttrs(s.mem, 4, 1, 4), "07070707");
}

TEST_F(WriterTest, ClearAreaClipsAtColumn80AndSkipsUpsideDownAreas) {
  screen::FillArea(s, 1, 1, 80, 25, 7, 0, '.');
  // Asks for columns 70 to 95 and gets 70 to 80, which is 11 cells. Row 4 must keep its dots, as
  // the cells past column 80 would otherwise run on into it.
  screen::ClearArea(s, 70, 2, 95, 3, 15, 1);
  EXPECT_EQ(RowText(s.mem, 2, 69, 80), "." + std::string(11, ' '));
  EXPECT_EQ(RowAttrs(s.mem, 2, 69, 70), "071F");
  EXPECT_EQ(RowText(s.mem, 3, 70, 80), std::string(11, ' '));
  EXPECT_EQ(RowText(s.mem, 4, 1, 80), std::string(80, '.'));

  const auto before = s.mem.cells();
  // Three areas without a cell to clear: the bottom row above the top, a bottom row below zero,
  // and a left column already past 80.
  screen::ClearArea(s, 1, 6, 80, 5, 15, 1);
  screen::ClearArea(s, 1, 6, 80, -1, 15, 1);
  screen::ClearArea(s, 81, 6, 95, 6, 15, 1);
  EXPECT_EQ(s.mem.cells(), before);
}

// All boxes start at column 10, row 2. The border is drawn and the dots inside stay, which sets it
// apart from DrawFrame.
TEST_F(WriterTest, DrawBoxOutlinesAndLeavesTheInside) {
  struct Case {
    const char* name;
    int x2, y2;
    // 0 to 3 choose blanks, single lines, double lines and double sides with single horizontals.
    // Any other style is itself the border character, cut to its low byte: 0x1B1 draws with 0xB1.
    uint16_t style;
    std::string rows;  // rows 2 to 5 from column 10, four columns each, "|" between rows
  } const cases[] = {
      {"double", 13, 5, 2, "\xC9\xCD\xCD\xBB|\xBA..\xBA|\xBA..\xBA|\xC8\xCD\xCD\xBC"},
      {"two columns wide: corners only", 11, 4, 1, "\xDA\xBF..|\xB3\xB3..|\xC0\xD9..|...."},
      {"two rows high: no sides", 13, 3, 3, "\xD6\xC4\xC4\xB7|\xD3\xC4\xC4\xBD|....|...."},
      {"style 0: blanks", 13, 5, 0, "    | .. | .. |    "},
      {"style 0xB0: shade throughout", 13, 4, 0xB0,
       "\xB0\xB0\xB0\xB0|\xB0..\xB0|\xB0\xB0\xB0\xB0|...."},
      {"only the low byte of another style", 12, 3, 0x1B1, "\xB1\xB1\xB1.|\xB1\xB1\xB1.|....|...."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen::FillArea(s, 1, 1, 80, 25, 7, 0, '.');
    screen::DrawBox(s, 10, 2, c.x2, c.y2, 14, 1, c.style);
    std::string rows;
    // Always reads four rows by four columns, so a smaller box also shows the untouched dots
    // beside and below it.
    for (int row = 2; row <= 5; ++row) rows += (row > 2 ? "|" : "") + RowText(s.mem, row, 10, 13);
    EXPECT_EQ(rows, c.rows);
    // Column 9 and row 1 lie just outside the box and must keep their colour and their dots.
    EXPECT_EQ(RowAttrs(s.mem, 2, 9, 11), "071E1E");
    EXPECT_EQ(RowText(s.mem, 1, 9, 14), "......");
  }
}

TEST_F(WriterTest, DrawFrameWithBoxMarginStandsOneColumnIn) {
  screen::FillArea(s, 1, 1, 80, 25, 7, 0, '.');
  ASSERT_TRUE(s.BoxMargin);
  // With the margin on, columns 1 and 80 are blank but still coloured: two margins, two corners
  // and 76 line characters make up the 80 cells.
  screen::DrawFrame(s, 1, 1, 80, 25, 15, 1, 2);
  EXPECT_EQ(RowText(s.mem, 1), " \xC9" + std::string(76, '\xCD') + "\xBB ");
  EXPECT_EQ(RowText(s.mem, 12), " \xBA" + std::string(76, ' ') + "\xBA ");
  EXPECT_EQ(RowText(s.mem, 25), " \xC8" + std::string(76, '\xCD') + "\xBC ");
  EXPECT_EQ(support::AttrRuns(s.mem, 12), "1F*80");

  // Without the margin the frame stands on the given corners. The inside is blanked either way.
  s.BoxMargin = false;
  screen::FillArea(s, 1, 1, 80, 25, 7, 0, '.');
  screen::DrawFrame(s, 5, 2, 10, 4, 15, 1, 1);
  EXPECT_EQ(RowText(s.mem, 2, 4, 11), ".\xDA\xC4\xC4\xC4\xC4\xBF.");
  EXPECT_EQ(RowText(s.mem, 3, 4, 11), ".\xB3    \xB3.");
  EXPECT_EQ(RowText(s.mem, 4, 4, 11), ".\xC0\xC4\xC4\xC4\xC4\xD9.");
}

// The start is x1 plus half the free cells, rounded down. For "abc" in columns 11 to 20 seven
// cells are free, so it starts at 11 + 3 = 14, with three cells on the left and four on the right.
// Text wider than the span starts at x1 and runs past x2.
TEST_F(WriterTest, WriteCentredPutsTheOddCellRightAndNeverCutsToTheSpan) {
  struct Case {
    const char* name;
    int x1, x2;
    std::string text;
    int first_column;
  } const cases[] = {
      {"10 of 80", 1, 80, std::string(10, 'c'), 36},
      {"80 of 80", 1, 80, std::string(80, 'c'), 1},
      {"odd cell right", 11, 20, "abc", 14},
      {"wider than the span", 11, 20, std::string(15, 'c'), 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen::FillArea(s, 1, 1, 80, 25, 7, 0, '.');
    screen::WriteCentred(s, c.x1, c.x2, 3, 14, 1, c.text);
    const std::string row = RowText(s.mem, 3);
    // find_first_not_of counts from 0 and columns from 1, hence the added one.
    EXPECT_EQ(static_cast<int>(row.find_first_not_of('.')) + 1, c.first_column);
    EXPECT_EQ(row.substr(static_cast<std::size_t>(c.first_column - 1), c.text.size()), c.text);
  }
}

TEST_F(WriterTest, WriteColouredKeepsTheFirst80Characters) {
  // Of 84 characters the four b's are cut off rather than carried on into row 4, as WriteAt would
  // do.
  screen::WriteColoured(s, 1, 3, 14, 1, std::string(80, 'a') + "bbbb");
  EXPECT_EQ(RowText(s.mem, 3), std::string(80, 'a'));
  EXPECT_EQ(RowText(s.mem, 4, 1, 4), "    ");
  // WriteCentred has the same limit: 85 characters fill row 5 and leave row 6 blank.
  screen::WriteCentred(s, 1, 80, 5, 14, 1, std::string(85, 'z'));
  EXPECT_EQ(RowText(s.mem, 6, 1, 5), "     ");
}

// InitToolkit takes the mode, the segment and the cursor shape from the kind of terminal.
TEST(VideoTest, ColourAndMonochromeTerminals) {
  struct Case {
    bool colour;
    uint8_t mode, adapter;
    uint16_t segment;
    bool colour_screen;
    uint8_t cursor_top;
  } const cases[] = {
      {true, 3, 8, 0xB800, true, 6},
      {false, 7, 1, 0xB000, false, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour ? "colour" : "monochrome");
    platform::HeadlessTerminal term(25, c.colour);
    Screen s(term);
    screen::InitToolkit(s);
    EXPECT_EQ(screen::GetVideoMode(s), c.mode);
    EXPECT_EQ(screen::DetectAdapter(s), c.adapter);
    EXPECT_EQ(screen::IsColourScreen(s), c.colour_screen);
    EXPECT_EQ(s.VideoSegment, c.segment);
    EXPECT_EQ(s.CursorTopLine, c.cursor_top);
    EXPECT_EQ(s.EditorMono, !c.colour_screen);
    // The shape comes from CursorTopLine and spans two scan lines: 6 and 7 in colour, 12 and 13 in
    // monochrome.
    screen::CursorOn(s);
    EXPECT_EQ(s.mem.cursor_start, c.cursor_top);
    EXPECT_EQ(s.mem.cursor_end, c.cursor_top + 1);
  }
}

// The two calls are opposites on one flag, and both do nothing for display classes other than 2
// and 3.
TEST_F(WriterTest, BlinkSwitchesActOnlyForCgaAndEgaOrVga) {
  struct Case {
    uint8_t display_class;
    bool switches;
  } const cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.display_class));
    s.mem.bright_background = false;
    screen::SetBrightBackground(s, c.display_class);
    EXPECT_EQ(s.mem.bright_background, c.switches);
    // Set the other way round first, so that SetBlinking has something to clear; for the other
    // classes it must stay set.
    s.mem.bright_background = true;
    screen::SetBlinking(s, c.display_class);
    EXPECT_EQ(s.mem.bright_background, !c.switches);
  }
}

TEST_F(WriterTest, ResizeKeepsTheRowsThatStayAndWidensTheConsoleWindow) {
  // Changes the terminal alone. The grid follows when ResizeScreen is called, so the text below is
  // still written into 25 rows.
  term.SetRows(50);
  EXPECT_EQ(screen::TerminalRows(s), 50);
  screen::WriteAt(s, 1, 25, 0x1E, "last");
  screen::ResizeScreen(s, screen::TerminalRows(s));
  EXPECT_EQ(s.mem.Rows(), 50);
  EXPECT_EQ(RowText(s.mem, 25, 1, 4), "last");
  EXPECT_EQ(RowText(s.mem, 50, 1, 4), "    ");
  // The console window's bottom row follows the grid in both directions, here to 50 and then back
  // to 25.
  EXPECT_EQ(s.console_window.y2, 50);
  screen::ResizeScreen(s, 25);
  EXPECT_EQ(s.console_window.y2, 25);
  EXPECT_EQ(RowText(s.mem, 25, 1, 4), "last");
}

}  // namespace
}  // namespace screen_test
