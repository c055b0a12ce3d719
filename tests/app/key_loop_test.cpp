// The key loop: movement limits, side scrolling, the quit question, colour
// cycling and the information window.
#include <gtest/gtest.h>

#include "screen/keys.h"
#include "screen/writer.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"
#include "viewer/books.h"
#include "viewer/page.h"

namespace {

using support::ViewerHarness;

// Drives a whole viewer through ViewerHarness with key presses and checks its state together with
// what then stands in screen memory. Each test builds a small book and starts the viewer; some set
// state fields directly to begin in mid-book. Rows 2 to 24 show 23 lines of the page, row 25 the
// status line. A command that asks something waits inside Press, so its checks and its answer are
// handed to WhenWaiting before the key is pressed.
struct Key {
  uint8_t code;
  bool extended;
};
// Extended keys carry a scan code, plain ones a character, and the two ranges overlap: 0x51 is
// PgDn when extended but Q when plain, so the flag has to travel with the code.
constexpr Key kUp{0x48, true}, kDown{0x50, true}, kPgUp{0x49, true}, kPgDn{0x51, true},
    kHome{0x47, true}, kEnd{0x4F, true}, kCtrlPgUp{0x84, true}, kCtrlPgDn{0x76, true},
    kShiftF3{0x56, true}, kSpace{' ', false}, kLeft{0x4B, true}, kRight{0x4D, true},
    kDel{0x53, true}, kCtrlLeft{0x73, true}, kCtrlRight{0x74, true}, kShiftTab{0x0F, true},
    kShiftF1{0x54, true}, kTab{'\t', false}, kAltC{0x2E, true};

void PressAll(ViewerHarness& h, const std::vector<Key>& keys) {
  for (const Key& k : keys) h.Press(k.code, k.extended);
}

TEST(KeyLoop, MovementStopsAtTheEnds) {
  struct Case {
    const char* name;
    int lines;
    uint16_t top;
    std::vector<Key> keys;
    uint16_t expected_top;
  };
  const std::vector<Case> cases = {
      {"End", 100, 1, {kEnd}, 78},
      {"Ctrl+PgDn acts as End", 100, 1, {kCtrlPgDn}, 78},
      {"Shift+F3 does nothing", 100, 1, {kShiftF3}, 1},
      {"End with 23 lines does nothing", 23, 1, {kEnd}, 1},
      {"End with 24 lines", 24, 1, {kEnd}, 2},
      {"PgDn from 70 leaves blank rows", 100, 70, {kPgDn}, 92},
      {"PgDn from 78", 100, 78, {kPgDn}, 78},
      {"PgDn from 92", 100, 92, {kPgDn}, 92},
      {"PgDn from 1", 100, 1, {kPgDn}, 23},
      {"PgUp from 22", 100, 22, {kPgUp}, 1},
      {"PgUp from 23", 100, 23, {kPgUp}, 1},
      {"PgUp from 30", 100, 30, {kPgUp}, 8},
      {"PgUp from 1", 100, 1, {kPgUp}, 1},
      {"Home", 100, 50, {kHome}, 1},
      {"Ctrl+PgUp", 100, 50, {kCtrlPgUp}, 1},
      {"Down at 78", 100, 78, {kDown}, 78},
      {"Down at 77", 100, 77, {kDown, kDown}, 78},
      {"Space", 100, 1, {kSpace, kSpace}, 3},
      {"Up at 1", 100, 1, {kUp}, 1},
      {"Up at 5", 100, 5, {kUp}, 4},
      {"Down with fewer lines than rows", 10, 1, {kDown}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(viewer_test::NumberedBook(c.lines));
    h.Start();
    h.v.state.TopLine = c.top;
    viewer::RedrawPage(h.v);
    PressAll(h, c.keys);
    EXPECT_EQ(h.v.state.TopLine, c.expected_top);
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line " + std::to_string(c.expected_top));
    const int last = std::min(c.expected_top + 22, c.lines);
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), last - c.expected_top + 2),
              "line " + std::to_string(last));
    // A short page has a blank row right below its last line, row 11 for top 92. For top 78 the
    // sum is 25, the status line, which must not be taken for a page row.
    if (last - c.expected_top + 3 <= 24) {
      EXPECT_EQ(support::RowTextTrimmed(h.mem(), last - c.expected_top + 3), "");
    }
  }
}

TEST(KeyLoop, SideScrollLimits) {
  struct Case {
    const char* name;
    uint8_t start;
    std::vector<Key> keys;
    uint8_t expected;
  };
  // The limit of 186 is compared before a step, not after it: a step of 8 from 184 or 185 still
  // lands on 192 or 193, and only the next one is stopped. Steps to the left are cut at 0, so 7 -
  // 8 does not wrap round in the unsigned byte.
  const std::vector<Case> cases = {
      {"Right stops at 186", 0, std::vector<Key>(200, kRight), 186},
      {"Right from 185", 185, {kRight, kRight}, 186},
      {"steps of 8 from 0 stop at 192", 0, std::vector<Key>(30, kTab), 192},
      {"steps of 8 from 1 reach 193", 1, std::vector<Key>(30, kCtrlRight), 193},
      {"Shift+F1 steps right", 0, {kShiftF1}, 8},
      {"Left stops at 0", 2, {kLeft, kLeft, kLeft}, 0},
      {"Del at 7", 7, {kDel}, 0},
      {"Del at 9", 9, {kDel}, 1},
      {"Ctrl+Left at 20", 20, {kCtrlLeft}, 12},
      {"Shift+Tab at 8", 8, {kShiftTab}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(viewer_test::NumberedLines(0).Line(std::string(200, 'x') + "end").Build());
    h.Start();
    // Not drawn by hand here: the first key of each case moves the page, and the row is read only
    // after that.
    h.v.state.SideScroll = c.start;
    PressAll(h, c.keys);
    EXPECT_EQ(h.v.state.SideScroll, c.expected);
    // The page follows: column k shows column SideScroll + k of the line.
    const std::string row = support::RowText(h.mem(), 2);
    EXPECT_EQ(row.substr(0, 1), c.expected > 0 ? "\xAE" : "x");
    // The 200 x's put the "e" in column 201 of the line. Scrolled by 186 it stands in column 15,
    // by 193 in column 8; scrolled by 12 it would be in 189, off the screen.
    const int end_column = 201 - c.expected;  // where "e" of "end" stands
    if (end_column <= 80) {
      EXPECT_EQ(row.substr(static_cast<size_t>(end_column - 1), 3), "end");
    }
  }
}

TEST(KeyLoop, QuitQuestion) {
  struct Case {
    const char* name;
    std::vector<Key> answer;
    bool ends;
  };
  const std::vector<Case> cases = {
      {"y", {{'y', false}}, true},
      {"Y", {{'Y', false}}, true},
      {"Enter", {{'\r', false}}, true},
      {"n", {{'n', false}}, false},
      {"Esc", {{27, false}}, false},
      {"other keys wait", {{'x', false}, {' ', false}, {'n', false}}, false},
      {"the extended flag is not looked at", {{'Y', true}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(viewer_test::NumberedBook(40));
    h.Start();
    const std::string status = support::RowText(h.mem(), 25);
    // Has to be set before Esc is pressed: the question waits for its answer inside that Press,
    // and this callback supplies the keys that let it return.
    h.WhenWaiting([&] {
      // Alone on the row: the rest blank in the question's colour.
      EXPECT_EQ(support::RowText(h.mem(), 25), "  Quit? (Y/N) Y" + std::string(65, ' '));
      EXPECT_EQ(support::AttrRuns(h.mem(), 25), "07*80");
      EXPECT_TRUE(h.mem().CursorVisible());
      // The row's text is 15 characters long, so the cursor stands on its last one, the offered Y,
      // which is the answer Enter accepts.
      EXPECT_EQ(h.mem().cursor_column, 15);
      EXPECT_EQ(h.mem().cursor_row, 25);
      // The terminal's key takes the flag first and the code second, the reverse of Key above.
      for (const Key& k : c.answer) h.terminal.PushKey({k.extended, k.code});
    });
    h.Press(27);
    EXPECT_EQ(h.Ended(), c.ends);
    if (!c.ends) {
      EXPECT_EQ(support::RowText(h.mem(), 25), status);
      EXPECT_FALSE(h.mem().CursorVisible());
    }
  }
}

TEST(KeyLoop, EscWithASectionMenuAsksNothing) {
  support::BookBuilder b = viewer_test::NumberedLines(40);
  ViewerHarness h(b.Section("One", 1).Section("Two", 20).Build());
  // Queued ahead of Start, because with two sections the menu opens inside it and waits for a key.
  h.terminal.PushChar(27);  // leaves the section menu of the first screen
  h.Start();
  const std::string status = support::RowText(h.mem(), 25);
  // Esc opens the section menu, and Esc there leaves it again.
  EXPECT_FALSE(h.Type("\x1b\x1b"));
  EXPECT_EQ(support::RowText(h.mem(), 25), status);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 1");
}

TEST(KeyLoop, MenuAndEscKeysDependOnTheSectionCount) {
  enum class Shows { kPage, kMenu, kQuitQuestion };
  struct Case {
    const char* name;
    int sections;
    Key key;
    Shows shows;
  };
  const Key kF10{0x44, true}, kCtrlF7{0x64, true}, kEsc{27, false};
  // Two sections are the least that bring a menu; with one, M and F10 do nothing and Esc asks
  // about quitting, as it does without sections. Ctrl+F7 counts as F10 because 0x64 - 0x20 = 0x44.
  const std::vector<Case> cases = {
      {"M with two sections", 2, {'m', false}, Shows::kMenu},
      {"M with one section", 1, {'M', false}, Shows::kPage},
      {"F10 with two sections", 2, kF10, Shows::kMenu},
      {"F10 with one section", 1, kF10, Shows::kPage},
      {"Ctrl+F7 (0x64) acts as F10 through the upper-casing", 2, kCtrlF7, Shows::kMenu},
      {"Esc without sections", 0, kEsc, Shows::kQuitQuestion},
      {"Esc with one section", 1, kEsc, Shows::kQuitQuestion},
      {"Esc with two sections", 2, kEsc, Shows::kMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::BookBuilder b = viewer_test::NumberedLines(40);
    if (c.sections >= 1) b.Section("One", 1);
    if (c.sections >= 2) b.Section("Two", 20);
    ViewerHarness h(b.Build());
    if (c.sections >= 2) h.terminal.PushChar(27);  // leaves the first screen's menu
    h.Start();
    const std::string status = support::RowText(h.mem(), 25);
    std::string bottom;
    // One callback serves all three outcomes: where the key does nothing, the next wait is the
    // page's own, so the row read there is the unchanged status line.
    h.WhenWaiting([&] {
      bottom = support::RowText(h.mem(), 25);
      // Esc leaves the menu, n the quit question; z does nothing on the page.
      h.terminal.PushChar(c.shows == Shows::kMenu           ? 27
                          : c.shows == Shows::kQuitQuestion ? 'n'
                                                            : 'z');
    });
    EXPECT_FALSE(h.Press(c.key.code, c.key.extended));
    switch (c.shows) {
      case Shows::kPage:
        EXPECT_EQ(bottom, status);
        break;
      case Shows::kMenu:
        EXPECT_NE(bottom.find("Select with arrow keys"), std::string::npos) << bottom;
        break;
      case Shows::kQuitQuestion:
        EXPECT_EQ(bottom.substr(0, 17), "  Quit? (Y/N) Y  ");
        break;
    }
    EXPECT_EQ(support::RowText(h.mem(), 25), status);
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 1");
  }
}

TEST(KeyLoop, QQuitsWithoutAQuestion) {
  for (uint8_t q : {'q', 'Q'}) {
    SCOPED_TRACE(q);
    ViewerHarness h(viewer_test::NumberedBook(40));
    h.Start();
    EXPECT_TRUE(h.Press(q));
  }
  // An extended key whose scan code is that of Q (PgDn) does not quit.
  ViewerHarness h(viewer_test::NumberedBook(40));
  h.Start();
  EXPECT_FALSE(h.Press('Q', true));
}

TEST(KeyLoop, AltCCyclesTheColourSchemes) {
  struct Case {
    const char* name;
    uint8_t book_scheme;
    bool colour;
    uint8_t scheme_after;
    uint8_t normal, bar, prompt;
  };
  const std::vector<Case> cases = {
      {"18 wraps to 0", 18, true, 0, 0x07, 0x70, 0x1F},
      {"3 goes to 4", 3, true, 4, 0x07, 0x1E, 0x0F},
      {"6 goes to 7", 6, true, 7, 0x0E, 0x1F, 0x0F},
      {"monochrome: nothing", 18, false, 18, 0x07, 0x70, 0x0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(viewer_test::NumberedLines(40).Colours(c.book_scheme).Build(),
                    {.rows = 25, .colour = c.colour});
    h.Start();
    h.Press(kAltC.code, kAltC.extended);
    EXPECT_EQ(manuscript::ColourScheme(h.book), c.scheme_after);
    EXPECT_EQ(h.v.state.NormalAttr, c.normal);
    EXPECT_EQ(h.v.state.BarAttr, c.bar);
    EXPECT_EQ(h.v.state.PromptAttr, c.prompt);
    EXPECT_EQ(support::AttrRuns(h.mem(), 1), support::AttrRuns(h.mem(), 25));
    EXPECT_EQ(h.mem().At(1, 1).attr, c.bar);
    EXPECT_EQ(h.mem().At(1, 2).attr, c.normal);
  }
}

TEST(KeyLoop, InfoWindowComesAndGoes) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    ViewerHarness h(viewer_test::NumberedLines(40).Info("About this book").Info("x").Build(),
                    {.rows = 25, .colour = colour});
    h.Start();
    // A copy of every cell, colours included, so that closing the window can be shown to put back
    // exactly what it covered.
    const std::vector<platform::Cell> page = h.mem().cells();
    const uint8_t attr = colour ? 0x1F : 0x07;
    h.WhenWaiting([&] {
      const platform::ScreenMemory& m = h.mem();
      EXPECT_EQ(m.At(9, 6).ch, 0xDA);
      EXPECT_EQ(m.At(71, 20).ch, 0xD9);
      EXPECT_EQ(m.At(8, 6).ch, ' ');
      EXPECT_EQ(m.At(8, 6).attr, attr);
      // Centred between columns 10 and 70: 15 characters start at column 33.
      EXPECT_EQ(support::RowText(m, 8, 33, 47), "About this book");
      // The second line of the text, centred on its own: one character in the 61 columns from 10
      // to 70 leaves 30 on each side.
      EXPECT_EQ(m.At(40, 9).ch, 'x');
      EXPECT_EQ(m.At(40, 8).attr, attr);
      h.terminal.PushChar('z');  // any key closes the window
    });
    EXPECT_FALSE(h.Press('i'));
    EXPECT_EQ(h.mem().cells(), page);
    EXPECT_EQ(h.screen.console_attr, h.v.state.NormalAttr);
  }
}

TEST(KeyLoop, EnterRepeatsOnlyRightAfterASearch) {
  ViewerHarness h(viewer_test::NumberedBook(40));
  h.Start();
  h.run.search.SearchText = "line";
  h.run.search.EnterRepeats = true;
  h.Press('\r');
  EXPECT_TRUE(h.run.search.EnterRepeats);
  h.Press(0x44, true);  // F10 (M, no menu here) leaves it as it is
  EXPECT_TRUE(h.run.search.EnterRepeats);
  h.Press(kDown.code, kDown.extended);
  EXPECT_FALSE(h.run.search.EnterRepeats);
  EXPECT_EQ(h.v.state.TopLine, 2);
  h.Press('\r');
  EXPECT_FALSE(h.run.search.EnterRepeats);
}

TEST(KeyLoop, PositionIsShownAfterEveryKey) {
  ViewerHarness h(viewer_test::NumberedBook(100));
  h.Start();
  // Scribble over the indicator: any key, even one without an action, writes it again.
  screen::WriteAt(h.screen, 4, 25, 0x70, "##########");
  h.Press('z');
  EXPECT_EQ(support::RowText(h.mem(), 25, 4, 13), "   23  23%");
}

}  // namespace
