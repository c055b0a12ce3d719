// The title and status lines and the position indicator.
#include "viewer/status.h"

#include <gtest/gtest.h>

#include "books.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"
#include "viewer/page.h"

namespace {

using support::ViewerHarness;

// Checks the two bars around the page, cell by cell: the title bar with the section name, and the
// status line with the last visible line, its percentage and the commands on offer. Most tests
// start a book, set TopLine by hand and call ShowPosition, which renews both bars without a key
// press; the helpers for centring, numbers and clearing are tried directly. TopLine must be set
// after Start, which puts it to 1. Expected texts are padded to fixed widths, since a shift by one
// column is a failure here.
std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The reminder keeps 19 columns whatever is allowed, so <Q>uit stays in place: 53 characters
// before it, 19, then 8 make 80. Permission 1 offers printing, 2 the file and 3 both, while 7
// offers neither, so the value cannot be read as a plain bit mask.
TEST(StatusLine, ColumnsOfTheCommandReminder) {
  struct Case {
    uint8_t permission;
    std::string text;  // columns 54 to 72
  };
  const std::vector<Case> cases = {
      {0, ""}, {1, "<P>rint, "}, {2, "<T>o file,"}, {3, "<P>rint, <T>o file,"}, {7, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.permission);
    ViewerHarness h(viewer_test::NumberedLines(1205).Output(c.permission).Build());
    h.Start();
    const std::string expected = " L:   23   2% \x18/\x19, PgUp/Dn,Hm,End, <F>ind, <R>epeat, " +
                                 Pad(c.text, 19) + " <Q>uit ";
    EXPECT_EQ(support::RowText(h.mem(), 25), expected);
    EXPECT_EQ(support::AttrRuns(h.mem(), 25), "70*80");
  }
}

TEST(TitleLine, TitleKeysAndSectionName) {
  {
    SCOPED_TRACE("no sections");
    ViewerHarness h(viewer_test::NumberedLines(30).Title("A Book").Build());
    h.Start();
    EXPECT_EQ(support::RowText(h.mem(), 1), Pad("A Book", 64) + "         <I>nfo ");
    EXPECT_EQ(support::AttrRuns(h.mem(), 1), "70*80");
  }
  {
    SCOPED_TRACE("one section: the menu is offered, the name centred in 23 to 64");
    ViewerHarness h(viewer_test::NumberedLines(30).Title("A Book").Section("Intro", 5).Build());
    h.Start();
    // "\x15-Intro" is 7 characters: (42 - 7) / 2 = 17 columns after 23.
    EXPECT_EQ(support::RowText(h.mem(), 1),
              Pad(Pad("A Book", 39) + "\x15-Intro", 64) + " <I>nfo, <M>enu ");
  }
}

// A name holds from its section's first line up to the line before the next section: 39 is still
// "First", 40 is "Second". Lines before the first section take the first name.
TEST(TitleLine, SectionNameFollowsTheTopLine) {
  struct Case {
    uint16_t top;
    const char* name;
  };
  support::BookBuilder b = viewer_test::NumberedLines(100);
  b.Section("First", 5).Section("Second", 40).Section("Third", 80);
  // The same width for every name, as the section menu leaves them.
  for (const Case c : {Case{1, "First "}, Case{5, "First "}, Case{39, "First "}, Case{40, "Second"},
                       Case{99, "Third "}}) {
    SCOPED_TRACE(c.top);
    ViewerHarness h(b.Build());
    h.terminal.PushChar(27);  // leaves the section menu of the first screen
    h.Start();
    for (int i = 1; i <= 3; ++i) {
      // Padded to the 6 characters of "Second", each label is 8 long with its mark and dash; (42 -
      // 8) / 2 = 17 columns after 23 is column 40, where the comparison starts.
      manuscript::SetSectionName(h.book, i, Pad(manuscript::SectionName(h.book, i), 6));
    }
    h.v.state.TopLine = c.top;
    viewer::ShowPosition(h.v);
    EXPECT_EQ(support::RowText(h.mem(), 1, 40, 47), std::string("\x15-") + c.name);
  }
}

// The number is the last line on the page, TopLine + rows - 3, but at most the line count: top 78
// gives 78 + 22 = 100, and top 92 would give 114 and is held at 100. The percentage is that number
// against all lines, so 48 of 1000 is 4.8 and shows as 5. With 16800 lines the product with 100 is
// far beyond 16 bits.
TEST(ShowPosition, LineNumberAndPercentage) {
  struct Case {
    int lines;
    uint16_t top;
    int rows;
    const char* indicator;  // columns 4 to 13
  };
  const std::vector<Case> cases = {
      {1205, 1, 25, "   23   2%"},  // 1.9 rounds up
      {10, 1, 25, "   10 100%"},    // a short book is shown whole
      {100, 78, 25, "  100 100%"},  // the last page
      {100, 92, 25, "  100 100%"},  // past the last page
      {40, 1, 25, "   23  58%"},    // 57.5: halves away from zero
      {200, 1, 25, "   23  12%"},   // 11.5
      {2300, 1, 25, "   23   1%"}, {16800, 16790, 25, "16800 100%"},
      {1000, 1, 50, "   48   5%"},  // 4.8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, top " + std::to_string(c.top));
    ViewerHarness h(viewer_test::NumberedLines(0).Lines(c.lines, "x").Build(), {.rows = c.rows});
    h.Start();
    h.v.state.TopLine = c.top;
    viewer::ShowPosition(h.v);
    EXPECT_EQ(support::RowText(h.mem(), c.rows, 4, 13), c.indicator);
    EXPECT_EQ(support::RowText(h.mem(), c.rows, 1, 3), " L:");
  }
}

// With no lines the percentage is set to 100, and End, PgDn and the space bar leave TopLine at 1
// instead of moving it to 0 or beyond.
TEST(ShowPosition, BookWithoutLinesDoesNotDivideByZero) {
  ViewerHarness h(support::BookBuilder().Title("Empty").Build());
  h.Start();
  EXPECT_EQ(h.v.state.LineCount, 0);
  EXPECT_EQ(support::RowText(h.mem(), 25, 4, 13), "    0 100%");
  EXPECT_FALSE(h.Press(0x4F, true));  // End
  EXPECT_FALSE(h.Press(0x51, true));  // PgDn
  EXPECT_FALSE(h.Press(' '));
  EXPECT_EQ(h.v.state.TopLine, 1);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "");
}

// The start is x1 plus half the free columns, rounded down: 11 characters in 1..80 leave 69, so 34
// columns are skipped and the text starts at 35. Text wider than the range starts at x1.
TEST(WriteCentredAttr, StartColumn) {
  struct Case {
    int x1, x2;
    size_t length;
    int start;
  };
  for (const Case c : {Case{1, 80, 10, 36}, Case{1, 80, 11, 35}, Case{1, 80, 80, 1},
                       Case{23, 64, 42, 23}, Case{23, 64, 50, 23}, Case{23, 64, 41, 23}}) {
    SCOPED_TRACE(std::to_string(c.x1) + ".." + std::to_string(c.x2) + " length " +
                 std::to_string(c.length));
    ViewerHarness h(viewer_test::NumberedBook(3));
    h.Start();
    viewer::WriteCentredAttr(h.v, c.x1, c.x2, 10, 0x4E, std::string(c.length, '#'));
    EXPECT_EQ(h.mem().At(c.start, 10).ch, '#');
    EXPECT_EQ(h.mem().At(c.start, 10).attr, 0x4E);
    // Column 1 has no left neighbour to look at.
    if (c.start > 1) {
      EXPECT_NE(h.mem().At(c.start - 1, 10).ch, '#');
    }
    // Wider text runs on past x2 on the same row.
    EXPECT_EQ(h.mem().At(std::min(80, c.start + static_cast<int>(c.length) - 1), 10).ch, '#');
  }
}

// The width is a minimum: a longer number keeps all its digits, up to 65535, the largest 16-bit
// value.
TEST(NumberText, RightAlignedOrWider) {
  EXPECT_EQ(viewer::NumberText(23, 5), "   23");
  EXPECT_EQ(viewer::NumberText(0, 3), "  0");
  EXPECT_EQ(viewer::NumberText(12345, 3), "12345");
  EXPECT_EQ(viewer::NumberText(65535, 0), "65535");
}

// The last row loses the bar colour as well as its text: 0x1F is the normal attribute of scheme
// 10.
TEST(ClearStatusLine, BlanksTheRowInTheNormalAttribute) {
  ViewerHarness h(viewer_test::NumberedLines(40).Colours(10).Build(), {.rows = 43});
  h.Start();
  viewer::ClearStatusLine(h.v);
  EXPECT_EQ(support::RowText(h.mem(), 43), std::string(80, ' '));
  EXPECT_EQ(support::AttrRuns(h.mem(), 43), "1F*80");
}

}  // namespace
