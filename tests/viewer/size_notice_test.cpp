// Too small a terminal: the size notice instead of a cut screen, and the
// book as usual once the terminal has room.
#include "viewer/size_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books.h"
#include "menu/menu_layout.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"

namespace {

using support::ViewerHarness;

// Checks the notice that takes the place of the book while the terminal has fewer than 80 columns
// or fewer rows than the book needs. The first two tests call the line breaking and the menu's row
// count directly; the later ones start a whole viewer at a chosen size and read the screen back.
// Keys and resizes are queued and read in order, while a WhenWaiting callback runs once the viewer
// waits for input, the moment to examine the notice and to queue the resize that lets the run go
// on.
const std::string kHint = "Enlarge the terminal, or press Q to quit.";

// The sentence names the dimension that is short, or both, and is broken at spaces: at 60 columns
// the first line holds 59 characters, and " has" would make 63. The blank line and the hint follow
// only where rows are left, so 20x6 shows the sentence alone and 5x4 stops after four lines. A
// size of 0x0 counts as one column by one row, which leaves "T".
TEST(SizeNotice, LinesSayWhatIsMissingAndFitTheTerminal) {
  struct Case {
    const char* name;
    int columns, rows, needed;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"too narrow",
       60,
       25,
       20,
       {"This book needs a terminal of at least 80 columns; this one", "has 60.", "", kHint}},
      {"too short",
       80,
       22,
       24,
       {"This book needs a terminal of at least 24 rows; this one has 22.", "", kHint}},
      {"both, and no room for the hint",
       20,
       6,
       20,
       {"This book needs a", "terminal of at least", "80 columns and 20", "rows; this one has",
        "20 columns and 6", "rows."}},
      {"a word wider than the terminal is cut", 5, 4, 20, {"This", "book", "needs", "a"}},
      {"one row",
       79,
       1,
       1,
       {"This book needs a terminal of at least 80 columns; this one has 79."}},
      {"no size at all", 0, 0, 20, {"T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(viewer::SizeNoticeLines(c.columns, c.rows, c.needed), c.lines);
  }
  // Words longer than the line go on over several lines.
  const std::vector<std::string> cut = viewer::SizeNoticeLines(3, 40, 20);
  // Stops the test here on a short result, because the iterator range below would run past the end
  // of the vector.
  ASSERT_GE(cut.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(cut.begin(), cut.begin() + 8),
            (std::vector<std::string>{"Thi", "s", "boo", "k", "nee", "ds", "a", "ter"}));
  for (const std::string& line : cut) EXPECT_LE(line.size(), 3u);
}

// No name or one name gives 0, as such a book opens without a menu. Two names give 15, below the
// common 20, so there the 20 decides; 16 names give 24 and raise the need. More names do not
// always take more rows: 32 need 24, but 48 need 23.
TEST(SizeNotice, RowsNeededFollowTheSectionMenu) {
  struct Case {
    int names;
    int rows;
  };
  // One column of 16 names reaches row 23; every screen needs the
  // information window's 20 rows.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 15}, Case{16, 24}, Case{32, 24},
                       Case{48, 23}, Case{200, 25}}) {
    SCOPED_TRACE(c.names);
    EXPECT_EQ(menu::MenuRows(c.names), c.rows);
  }
}

// The notice on the terminal, then the first page once it has room.
TEST(SizeNotice, ShownAtStartUntilAResizeMakesRoom) {
  struct Case {
    const char* name;
    int columns, rows;
    std::vector<std::string> notice;  // rows 1.. of the grid, columns 1..`columns`
    int first_row;
  };
  const std::vector<Case> cases = {
      {"60x25",
       60,
       25,
       {"This book needs a terminal of at least 80 columns; this one ",
        "                          has 60.                           ",
        "                                                            ",
        "         Enlarge the terminal, or press Q to quit.          "},
       11},
      {"20x6",
       20,
       6,
       {" This book needs a  ", "terminal of at least", " 80 columns and 20  ",
        " rows; this one has ", "  20 columns and 6  ", "       rows.        "},
       1},
      {"2 rows",
       80,
       2,
       {"        This book needs a terminal of at least 20 rows; this one has 2.",
        "                   Enlarge the terminal, or press Q to quit."},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(viewer_test::NumberedBook(100), {.rows = c.rows, .columns = c.columns});
    // The expectations in the callback count only if it runs, so this flag proves that the viewer
    // did wait at the notice.
    bool shown = false;
    h.WhenWaiting([&] {
      shown = true;
      EXPECT_EQ(h.mem().Rows(), c.rows);
      for (size_t i = 0; i < c.notice.size(); ++i) {
        const int row = c.first_row + static_cast<int>(i);
        EXPECT_EQ(support::RowText(h.mem(), row, 1, static_cast<int>(c.notice[i].size())),
                  c.notice[i]);
      }
      EXPECT_FALSE(h.mem().CursorVisible());
      // This resize ends the notice, and Start then goes on to draw the first page.
      h.terminal.PushResize(80, 25);
    });
    EXPECT_FALSE(h.Start());
    EXPECT_TRUE(shown);
    EXPECT_EQ(h.v.state.ScreenRows, 25);
    EXPECT_EQ(support::RowText(h.mem(), 1, 1, 8), "Numbered");
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 1");
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 24), "line 23");
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
  }
}

// 80x20 is the smallest size that passes, so it pins both limits as inclusive.
TEST(SizeNotice, LargeEnoughTerminalsShowTheBookAtOnce) {
  struct Case {
    int columns, rows;
  };
  for (const Case c : {Case{80, 20}, Case{81, 25}, Case{200, 60}}) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    ViewerHarness h(viewer_test::NumberedBook(100), {.rows = c.rows, .columns = c.columns});
    EXPECT_FALSE(h.Start());
    EXPECT_EQ(h.v.state.ScreenRows, c.rows);
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 1");
    EXPECT_EQ(support::RowText(h.mem(), c.rows, 1, 4), " L: ");
  }
}

TEST(SizeNotice, QOrCtrlCAtTheNoticeEndsTheRun) {
  for (const bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal ? "Ctrl+C" : "q");
    ViewerHarness h(viewer_test::NumberedBook(100), {.rows = 25, .columns = 40});
    h.terminal.PushChar('x');  // other keys leave the notice standing
    h.terminal.PushKey(platform::keys::kEsc);
    if (by_signal) {
      h.terminal.PushQuit();
    } else {
      h.terminal.PushChar('q');
    }
    EXPECT_TRUE(h.Start());
    // Nothing left in the queue means that x and Esc were read and passed over before the last
    // input ended the run.
    EXPECT_EQ(h.terminal.Pending(), 0u);
    EXPECT_EQ(h.screen.quit_signal.has_value(), by_signal);
    // Nothing of the book was drawn.
    EXPECT_EQ(support::ScreenText(h.mem(), 1, 25).find("line 1"), std::string::npos);
  }
}

TEST(SizeNotice, ABookWithAMenuNeedsTheRowsOfItsNames) {
  support::BookBuilder b = viewer_test::NumberedLines(200);
  for (int i = 0; i < 16; ++i)
    b.Section("Part " + std::to_string(i + 1), static_cast<uint16_t>(i * 10 + 1));
  // The page alone would do with 20 rows; the 16 names raise the need to 24, so 22 rows bring up
  // the notice.
  ViewerHarness h(b.Build(), {.rows = 22});
  h.WhenWaiting([&] {
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 10),
              "        This book needs a terminal of at least 24 rows; this one has 22.");
    h.terminal.PushResize(24);
  });
  EXPECT_FALSE(h.Start());
  EXPECT_EQ(h.v.state.ScreenRows, 24);
  EXPECT_NE(support::RowText(h.mem(), 23).find("Part 16"), std::string::npos);
}

// A terminal that shrinks under the page or the menu: the notice, then the
// same place drawn again once it has grown.
TEST(SizeNotice, FollowsAResizeUnderThePage) {
  ViewerHarness h(viewer_test::NumberedBook(100));
  h.Start();
  h.v.state.TopLine = 10;
  h.terminal.PushResize(70, 25);
  // The narrow size is already queued, so the first wait comes with the notice on the screen, not
  // the page.
  h.WhenWaiting([&] {
    EXPECT_NE(support::ScreenText(h.mem(), 1, 25).find("this one has 70."), std::string::npos);
    h.terminal.PushResize(80, 30);
  });
  EXPECT_FALSE(h.RunKeys());
  EXPECT_EQ(h.v.state.ScreenRows, 30);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 10");
  // Row r shows line TopLine + r - 2, here 10 + 29 - 2 = 37.
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 29), "line 37");
}

TEST(SizeNotice, FollowsAResizeUnderTheMenu) {
  ViewerHarness h(viewer_test::NumberedLines(100).Section("One", 1).Section("Two", 50).Build());
  bool noticed = false;
  h.WhenWaiting([&] {  // the menu, the first screen
    h.terminal.PushResize(80, 12);
    h.WhenWaiting([&] {  // the notice
      // The two names need only 15 rows, so the notice asks for the common minimum of 20.
      noticed = support::ScreenText(h.mem(), 1, 12).find("20 rows; this one has 12.") !=
                std::string::npos;
      h.terminal.PushResize(80, 25);
      h.terminal.PushExtended(platform::keys::kDown.code);
      h.terminal.PushKey(platform::keys::kEnter);
    });
  });
  EXPECT_FALSE(h.Start());
  EXPECT_TRUE(noticed);
  EXPECT_EQ(h.v.state.ScreenRows, 25);
  EXPECT_EQ(h.v.state.TopLine, 50);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 50");
}

}  // namespace
