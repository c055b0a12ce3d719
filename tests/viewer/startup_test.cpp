// Start-up: the colour parameter, the row count, the display attributes, the
// first screen and the shutdown.
#include "viewer/startup.h"

#include <gtest/gtest.h>

#include "books.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"

namespace {

using support::ViewerHarness;

// Checks what a start leaves behind: the attributes chosen from the parameter, the book's scheme
// and the kind of screen, then the row count, the first page and the margin, and at the end the
// cleared screen after a quit. Each test builds a book, passes the terminal and the parameters to
// the harness, calls Start and reads the viewer's state and the screen cells. Settings of the
// harness must be in place before Start, and the state has its values only after it.
struct ColourCase {
  const char* name;
  std::vector<std::string> args;
  bool colour;
  // Start ends the run with a message; the attributes below are then zero fillers that are not
  // compared.
  bool rejected;
  // The high hex digit is the background and the low one the foreground: 0x1F is bright white on
  // blue.
  uint8_t normal, bold, italic, underline, bar;
};

// A single parameter wins over the book's scheme, even on a monochrome screen, where without one
// the fixed set 0x07, 0x0E, 0x70 is used. "0000005" is cut to "000000" and so gives scheme 0, not
// 5. A parameter that is empty, out of 0..18 or not wholly a number is refused.
TEST(StartUp, ColourParameterChoosesOrRejectsTheScheme) {
  // The book's own scheme is 7.
  const std::vector<ColourCase> cases = {
      {"no parameter, colour screen", {}, true, false, 0x0E, 0x0F, 0x0A, 0x0B, 0x1F},
      {"two parameters are ignored", {"3", "4"}, true, false, 0x0E, 0x0F, 0x0A, 0x0B, 0x1F},
      {"no parameter, monochrome screen", {}, false, false, 0x07, 0x0E, 0x0E, 0x0E, 0x70},
      {"scheme 0 on a colour screen", {"0"}, true, false, 0x07, 0x0E, 0x0A, 0x0F, 0x70},
      {"18 is the last scheme", {"18"}, true, false, 0x6E, 0x6F, 0x6A, 0x6B, 0x40},
      {"only six characters are read", {"0000005"}, true, false, 0x07, 0x0E, 0x0A, 0x0F, 0x70},
      {"5 on a monochrome screen", {"5"}, false, false, 0x0F, 0x0E, 0x0B, 0x0A, 0x4F},
      {"a plus sign", {"+12"}, true, false, 0x1F, 0x1E, 0x1A, 0x1B, 0x30},
      {"19", {"19"}, true, true, 0, 0, 0, 0, 0},
      {"-1", {"-1"}, true, true, 0, 0, 0, 0, 0},
      {"not a number", {"blue"}, true, true, 0, 0, 0, 0, 0},
      {"a number with letters after it", {"5x"}, true, true, 0, 0, 0, 0, 0},
      {"an empty parameter", {""}, true, true, 0, 0, 0, 0, 0},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(viewer_test::NumberedLines(30).Colours(7).Build(),
                    {.rows = 25, .colour = c.colour, .args = c.args});
    EXPECT_EQ(h.Start(), c.rejected);
    if (c.rejected) {
      EXPECT_EQ(support::RowTextTrimmed(h.mem(), 1), "");
      EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "Valid colours 0..18");
      // Rows 3 to 25 are 23 empty rows, joined by 22 line ends: nothing but the message is on the
      // screen.
      EXPECT_EQ(support::ScreenText(h.mem(), 3, 25), std::string(22, '\n'));
      continue;
    }
    const viewer::ViewerState& st = h.v.state;
    EXPECT_EQ(st.NormalAttr, c.normal);
    EXPECT_EQ(st.BoldAttr, c.bold);
    EXPECT_EQ(st.ItalicAttr, c.italic);
    EXPECT_EQ(st.UnderlineAttr, c.underline);
    EXPECT_EQ(st.BarAttr, c.bar);
    EXPECT_EQ(h.mem().At(1, 1).attr, c.bar);
    EXPECT_EQ(h.mem().At(1, 2).attr, c.normal);
    // The parameter is not written into the book's scheme.
    EXPECT_EQ(manuscript::ColourScheme(h.book), 7);
  }
}

// ApplyScheme itself does not refuse a number: 200 gives the same 0x6E and 0x40 as scheme 18.
TEST(StartUp, SchemesAboveTheTableGiveTheLastOne) {
  ViewerHarness h(viewer_test::NumberedBook(3));
  h.Start();
  viewer::ApplyScheme(h.v, 200);
  EXPECT_EQ(h.v.state.NormalAttr, 0x6E);
  EXPECT_EQ(h.v.state.BarAttr, 0x40);
}

// These two attributes do not follow the parameter: book scheme 3 with parameter 4 keeps the
// prompt at 0x1F, where book scheme 4 has 0x0F.
TEST(StartUp, PromptAndHighlightAttributes) {
  struct Case {
    const char* name;
    uint8_t book_scheme;
    std::vector<std::string> args;
    bool colour;
    uint8_t prompt, highlight;
  };
  const std::vector<Case> cases = {
      {"colour, scheme 3", 3, {}, true, 0x1F, 0x30},
      {"colour, scheme 4", 4, {}, true, 0x0F, 0x30},
      {"colour, scheme 7", 7, {}, true, 0x0F, 0x30},
      {"the book's scheme decides, not the parameter", 3, {"4"}, true, 0x1F, 0x30},
      {"monochrome", 3, {}, false, 0x0F, 0x70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(viewer_test::NumberedLines(3).Colours(c.book_scheme).Build(),
                    {.rows = 25, .colour = c.colour, .args = c.args});
    h.Start();
    EXPECT_EQ(h.v.state.PromptAttr, c.prompt);
    EXPECT_EQ(h.v.state.HighlightAttr, c.highlight);
  }
}

TEST(StartUp, RowCountOfTheScreen) {
  struct Case {
    int terminal_rows;
    int screen_rows;
  };
  for (const Case c : {Case{25, 25}, Case{43, 43}, Case{50, 50}, Case{20, 20}, Case{300, 255}}) {
    SCOPED_TRACE(c.terminal_rows);
    ViewerHarness h(viewer_test::NumberedBook(400), {.rows = c.terminal_rows});
    h.Start();
    EXPECT_EQ(h.v.state.ScreenRows, c.screen_rows);
    EXPECT_EQ(h.mem().Rows(), c.screen_rows);
    // Text on rows 2 .. ScreenRows - 1, the status line on the last row.
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 1");
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), c.screen_rows - 1),
              "line " + std::to_string(c.screen_rows - 2));
    EXPECT_EQ(support::RowText(h.mem(), c.screen_rows, 1, 4), " L: ");
  }
}

// One section is not enough for a menu, so Start reaches the page with no key queued to leave one.
TEST(StartUp, BooksWithoutAMenuStartOnTheFirstPage) {
  for (int sections : {0, 1}) {
    SCOPED_TRACE(sections);
    support::BookBuilder b = viewer_test::NumberedLines(40);
    if (sections == 1) b.Section("Only", 1);
    ViewerHarness h(b.Build());
    h.Start();
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 1");
    EXPECT_EQ(support::RowText(h.mem(), 1, 1, 8), "Numbered");
    EXPECT_FALSE(h.mem().CursorVisible());
    EXPECT_TRUE(h.mem().bright_background);
    EXPECT_TRUE(h.run.search.GlobalSearch);
    EXPECT_EQ(h.run.search.ResumeLine, 1);
    EXPECT_EQ(h.v.state.TopLine, 1);
  }
}

TEST(StartUp, ShutdownClearsTheScreenInTheColourFoundAtStart) {
  ViewerHarness h(viewer_test::NumberedLines(40).Colours(10).Build());
  // Set before Start, and unlike the 0x1F that scheme 10 gives to normal text, so a screen cleared
  // in the book's own colour would show up.
  h.screen.console_attr = 0x1E;
  h.Start();
  EXPECT_TRUE(h.Type("q"));
  EXPECT_EQ(support::ScreenText(h.mem(), 1, 25), std::string(24, '\n'));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(support::AttrRuns(h.mem(), row), "1E*80");
  EXPECT_TRUE(h.mem().CursorVisible());
  EXPECT_EQ(h.mem().cursor_column, 1);
  EXPECT_EQ(h.mem().cursor_row, 1);
  EXPECT_FALSE(h.mem().bright_background);
}

// The text stops at the 80 columns of the page: a margin of 200 gives 80 spaces.
TEST(StartUp, MarginTextHoldsTheMargin) {
  for (int margin : {0, 5, 80, 200}) {
    SCOPED_TRACE(margin);
    ViewerHarness h(viewer_test::NumberedLines(3).Margin(static_cast<uint8_t>(margin)).Build());
    h.Start();
    EXPECT_EQ(h.v.state.MarginText, std::string(static_cast<size_t>(std::min(margin, 80)), ' '));
  }
}

}  // namespace
