// The page display: how one stored line lands on its screen row.
#include "viewer/page.h"

#include <gtest/gtest.h>

#include <string>

#include "books.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"

namespace {

using support::ViewerHarness;

// Fills an expected row up to the full 80 columns. A longer text would be cut to 80 without a
// word, so rows that reach the edge are written out in full instead.
std::string Pad(std::string text) {
  text.resize(80, ' ');
  return text;
}

std::string Many(int count, char ch) {
  return std::string(static_cast<size_t>(count), ch);
}

// Scheme 0 on a colour screen: normal 07, bold 0E, italic 0A, underline 0F.
struct LineCase {
  // One stored line and the row it must give. The margin is built into the book, while the side
  // scroll is set in the running viewer.
  const char* name;
  std::string stored;
  int margin;
  int side_scroll;
  std::string row;    // the 80 characters of the row
  // Each run is an attribute and its number of columns, and the counts add up to 80, so the blanks
  // after the text are checked too.
  std::string attrs;  // AttrRuns of the row
};

TEST(DrawLine, PlacesEachItemOfTheLine) {
  // With margin 5 these letters take columns 6 to 15 before any side scroll.
  const std::string ten = "abcdefghij";
  // One and two characters more than the row holds. The mark in column 80 needs something after
  // the first character that finds no column, so 81 characters show none and 82 do.
  const std::string tail81 = Many(80, 'a') + "b";
  const std::string tail82 = Many(80, 'a') + "bc";
  // Under side scroll n, screen column c shows column c + n of the line, and the mark covers
  // column 1. With margin 5 and scroll 8, column 2 shows column 10, the letter e, and the d of
  // column 9 is under the mark. Many literals are split in two because a \x escape takes in every
  // hex digit after it: "\x06" followed directly by "cd" would be read as one escape. Strings that
  // hold a zero byte are given their length, since they would otherwise end there.
  const std::vector<LineCase> cases = {
      {"margin 5", ten, 5, 0, Pad("     abcdefghij"), "07*80"},
      {"margin 5, side scroll 8", ten, 5, 8,
       Pad("\xAE"
           "efghij"),
       "07*80"},
      {"margin 5, side scroll 13", ten, 5, 13,
       Pad("\xAE"
           "j"),
       "07*80"},
      {"margin 5, side scroll 14", ten, 5, 14, Pad("\xAE"), "07*80"},
      {"margin 5, side scroll 15", ten, 5, 15, Pad("\xAE"), "07*80"},
      {"margin 5, side scroll 3", ten, 5, 3,
       Pad("\xAE"
           " abcdefghij"),
       "07*80"},
      {"bold heading", "\x06Head\x05 text", 0, 0, Pad("Head text"), "0E*4 07*76"},
      {"a line ending inside emphasis",
       "ab\x06"
       "cd",
       0, 0, Pad("abcd"), "07*2 0E*78"},
      {"italic and underline", "\x10i\x11 \x03u\x04", 0, 0, Pad("i u"), "0A*1 07*1 0F*1 07*77"},
      {"an off code ends any emphasis",
       "\x06"
       "a\x11"
       "b",
       0, 0, Pad("ab"), "0E*1 07*79"},
      {"emphasis hidden by side scroll",
       "\x06"
       "abcdef",
       0, 3,
       Pad("\xAE"
           "ef"),
       "07*80"},
      {"emphasis in the hidden part is skipped",
       "abc\x06"
       "def",
       0, 3,
       Pad("\xAE"
           "ef"),
       "07*80"},
      {"emphasis right after the hidden part",
       "abcd\x06"
       "ef",
       0, 3,
       Pad("\xAE"
           "ef"),
       "0E*80"},
      {"~ takes no column", "ab~cd", 0, 0, Pad("abcd"), "07*80"},
      {"form feed is a blank",
       "a\x0C"
       "b",
       0, 0, Pad("a b"), "07*80"},
      {"dictionary fragment", "x\x86y", 0, 0, Pad("x and y"), "07*80"},
      {"raw line keeps the byte", "\x01x\x86y", 0, 0, Pad("x\x86y"), "07*80"},
      {"fragment of four at column 78 is left out", Many(77, 'a') + "\x97", 0, 0,
       Many(77, 'a') + "   ", "07*80"},
      {"a character after it still fits",
       Many(77, 'a') + "\x97"
                       "x",
       0, 0, Many(77, 'a') + "x  ", "07*80"},
      {"fragment of three at column 78 fits", Many(77, 'a') + "\xAF", 0, 0, Many(77, 'a') + ".  ",
       "07*80"},
      {"a fragment half hidden by side scroll leaves blanks",
       "\x7F"
       "ab",
       0, 3,
       Pad("\xAE"
           "  ab"),
       "07*80"},
      {"80 characters show no mark", Many(80, 'a'), 0, 0, Many(80, 'a'), "07*80"},
      {"81 characters: the first that does not fit is the last", tail81, 0, 0, Many(80, 'a'),
       "07*80"},
      {"82 characters: the mark in column 80", tail82, 0, 0, Many(79, 'a') + "\xAF", "07*80"},
      {"a ~ that finds no column ends the line, the mark when more follows", Many(80, 'a') + "~x",
       0, 0, Many(79, 'a') + "\xAF", "07*80"},
      {"a last ~ past column 80 shows no mark", Many(80, 'a') + "~", 0, 0, Many(80, 'a'), "07*80"},
      {"an emphasis code after the first character that does not fit", Many(80, 'a') + "x\x06", 0,
       0, Many(79, 'a') + "\xAF", "07*80"},
      {"a tab past column 80 ends nothing", Many(80, 'a') + "\tx", 0, 0, Many(80, 'a'), "07*80"},
      {"a tab past column 80, then two characters", Many(80, 'a') + "\txy", 0, 0,
       Many(79, 'a') + "\xAF", "07*80"},
      {"a fragment past column 80 takes no column", Many(80, 'a') + "\x86x", 0, 0, Many(80, 'a'),
       "07*80"},
      {"characters cut inside one stretch", Many(79, 'a') + "xyz", 0, 0, Many(79, 'a') + "\xAF",
       "07*80"},
      {"side scroll inside a stretch, then past column 80", Many(100, 'a'), 0, 10,
       "\xAE" + Many(78, 'a') + "\xAF", "07*80"},
      {"side scroll through a tab leaves blanks", "ab\tcd", 0, 4, Pad("\xAE     cd"), "07*80"},
      {"the mark takes the attribute in force", Many(70, 'a') + "\x06" + Many(12, 'b'), 0, 0,
       Many(70, 'a') + Many(9, 'b') + "\xAF", "07*70 0E*10"},
      {"tab at column 73 fills 73 to 80", Many(72, 'a') + "\tz", 0, 0, Many(72, 'a') + Many(8, ' '),
       "07*80"},
      {"tab at column 76 fills 76 to 80", Many(75, 'a') + "\tyz", 0, 0,
       Many(75, 'a') + Many(4, ' ') + "\xAF", "07*80"},
      {"tab in bold", "\x06\tx", 0, 0, Pad("        x"), "0E*80"},
      {"screen-only line", "-C-shown", 2, 0, Pad("  shown"), "07*80"},
      {"execute link", "[X:a.exe] see", 0, 0, Pad(" see"), "07*80"},
      {"execute link without ]", "[X:a.exe see", 0, 0, Pad(""), "07*80"},
      {"-C- is not followed by a link test", "-C-[X:a] b", 0, 0, Pad("[X:a] b"), "07*80"},
      {"coloured drawing line from column 1", "\x1B\x1E\xDB\x05", 5, 0, Pad(Many(5, '\xDB')),
       "1E*5 07*75"},
      {"drawing line cut at column 80 without a mark", "\x1B\x1E\xDB\x64\x1E\xB0\x02", 5, 0,
       Many(80, '\xDB'), "1E*80"},
      {"drawing line under side scroll", "\x1B\x1E\xDB\x0A\x4F-\x03", 5, 4,
       Pad("\xAE" + Many(5, '\xDB') + "---"), "07*1 1E*5 4F*3 07*71"},
      {"plain drawing line in the normal attribute", std::string("\0=\x03", 3), 0, 0, Pad("==="),
       "07*80"},
      {"escaped line end in a run",
       std::string("\0\0\0"
                   "3\x02",
                   5),
       0, 0, Pad("\x0D\x0D"), "07*80"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(viewer_test::NumberedLines(0)
                        .Line(c.stored)
                        .Margin(static_cast<uint8_t>(c.margin))
                        .Build());
    h.Start();
    // Set after Start, so the row still holds the line as drawn without side scroll. DrawLine must
    // then replace all 80 columns, and anything left over from the first drawing would show in the
    // comparison.
    h.v.state.SideScroll = static_cast<uint8_t>(c.side_scroll);
    viewer::DrawLine(h.v, 1, 2);
    EXPECT_EQ(support::RowText(h.mem(), 2), c.row);
    EXPECT_EQ(support::AttrRuns(h.mem(), 2), c.attrs);
  }
}

TEST(DrawLine, RowsPastTheLastLineAreBlankInTheNormalAttribute) {
  // Scheme 10: normal text is white on blue.
  ViewerHarness h(viewer_test::NumberedLines(3).Colours(10).Build());
  h.Start();
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 4), "line 3");
  // Three lines fill rows 2 to 4, and row 25 is the status line, so these are all the text rows
  // that have no line.
  for (int row = 5; row <= 24; ++row) {
    EXPECT_EQ(support::RowText(h.mem(), row), Pad(""));
    EXPECT_EQ(support::AttrRuns(h.mem(), row), "1F*80");
  }
  h.v.state.SideScroll = 20;
  viewer::RedrawPage(h.v);
  EXPECT_EQ(support::RowText(h.mem(), 2), Pad("\xAE"));
  EXPECT_EQ(support::RowText(h.mem(), 5), Pad(""));
}

// Scrolling moves the rows already on the screen and draws just the new one, so it must end with
// the same cells as drawing the whole page afresh. The bold word and the coloured scheme make a
// wrongly moved attribute show up as well as a wrong character.
TEST(ScrollRows, LineUpGivesTheSameScreenAsARedraw) {
  support::BookBuilder b;
  for (int i = 1; i <= 60; ++i)
    b.Line(
        "\x06"
        "line\x05 " +
        std::to_string(i));
  ViewerHarness h(b.Colours(10).Build());
  h.Start();
  for (int i = 0; i < 5; ++i) h.Press(0x50, true);  // Down
  EXPECT_EQ(h.v.state.TopLine, 6);
  h.Press(0x48, true);  // Up: scroll down and draw the new top line
  // A copy, since the redraw below writes to the same cells.
  const std::vector<platform::Cell> scrolled = h.mem().cells();
  viewer::RedrawPage(h.v);
  EXPECT_EQ(h.mem().cells(), scrolled);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 5");
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 24), "line 27");
}

TEST(ScrollRows, MovesOnlyTheTextRows) {
  ViewerHarness h(viewer_test::NumberedLines(60).Colours(10).Build());
  h.Start();
  const std::string title = support::RowText(h.mem(), 1);
  // With false the text moves up one row. ScrollRows does not fetch the line that comes into view:
  // it leaves row 24 blank in the normal attribute, for the caller to draw.
  viewer::ScrollRows(h.v, false);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 2");
  EXPECT_EQ(support::RowText(h.mem(), 24), Pad(""));
  EXPECT_EQ(support::AttrRuns(h.mem(), 24), "1F*80");
  viewer::ScrollRows(h.v, true);
  EXPECT_EQ(support::RowText(h.mem(), 2), Pad(""));
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 3), "line 2");
  // The title and the status line lie outside the moved rows and must come through both scrolls
  // untouched.
  EXPECT_EQ(support::RowText(h.mem(), 1), title);
  EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
}

}  // namespace
