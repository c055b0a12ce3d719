// A damaged block and a terminal that changes its size: shown and followed
// without a fault.
#include <gtest/gtest.h>

#include <random>

#include "books.h"
#include "manuscript/layout.h"
#include "screen/keys.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"
#include "viewer/dialog.h"
#include "viewer/page.h"
#include "viewer/status.h"

namespace {

namespace layout = manuscript::layout;
using support::ViewerHarness;

// Every movement and display key, then I and a quit that is taken back.
void Roam(ViewerHarness& h) {
  for (uint8_t scan :
       {platform::keys::kEnd.code, platform::keys::kPgUp.code, platform::keys::kPgDn.code,
        platform::keys::kDown.code, platform::keys::kUp.code, platform::keys::kCtrlRight.code,
        platform::keys::kRight.code, platform::keys::kHome.code, platform::keys::kCtrlPgDn.code,
        platform::keys::kLeft.code}) {
    EXPECT_FALSE(h.Press(scan, true));
  }
  h.terminal.PushChar('i');
  h.terminal.PushChar('x');  // closes the info window
  EXPECT_FALSE(h.RunKeys());
}

TEST(DamagedBlock, IsShownWithoutAFault) {
  struct Case {
    const char* name;
    support::BookBuilder book;
  };
  std::vector<Case> cases;
  cases.push_back({"LineCount far above the lines",
                   viewer_test::NumberedLines(30).PokeTableWord(layout::kLineCount, 60000)});
  cases.push_back(
      {"line index entries past the text", viewer_test::NumberedLines(30)
                                               .PokeTableWord(layout::LineIndexAt(2), 0xFFFF)
                                               .PokeTableWord(layout::LineIndexAt(3), 0xFC00)});
  cases.push_back({"a last line without its line end", viewer_test::NumberedLines(0)
                                                           .Line("\x06"
                                                                 "bold to the end")
                                                           .Poke(16, 'x')});
  cases.push_back({"drawing lines cut off by the end of the text",
                   viewer_test::NumberedLines(3)
                       .PokeTableWord(layout::LineIndexAt(2), layout::kTextSize - 5)
                       .Poke(layout::kTextSize - 5, 0x1B)
                       .Poke(layout::kTextSize - 4, 0x1E)
                       .Poke(layout::kTextSize - 3, 0xDB)
                       .PokeTableWord(layout::LineIndexAt(3), layout::kTextSize - 2)
                       .Poke(layout::kTextSize - 2, 0x00)
                       .Poke(layout::kTextSize - 1, 0x00)});
  cases.push_back({"section counts and entries out of range",
                   viewer_test::NumberedLines(30)
                       .Section("One", 1)
                       .PokeTable(layout::kSectionCount, 255)
                       .PokeTable(layout::kSectionNameCount, 255)
                       .PokeTableWord(layout::SectionTableAt(1), 50000)});
  cases.push_back({"string lengths above their room", viewer_test::NumberedLines(30)
                                                          .Info("i")
                                                          .PokeTable(layout::kRunningTitle, 250)
                                                          .PokeTable(layout::kInfoLineCount, 200)
                                                          .PokeTable(layout::InfoLineAt(1), 255)});
  cases.push_back({"margin of 255", viewer_test::NumberedLines(30).Margin(255)});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(c.book.Build());
    EXPECT_FALSE(h.Start());
    Roam(h);
    EXPECT_TRUE(h.Type("q"));
  }
}

// A top line near 65535 (from a damaged section table) must not wrap round to
// line 1 on the rows below it: every row lies past the end of the book.
TEST(DamagedBlock, TopLineNearTheEndOfSixteenBitsShowsBlankRows) {
  ViewerHarness h(viewer_test::NumberedLines(30).Build());
  ASSERT_FALSE(h.Start());
  h.v.state.TopLine = 65530;
  viewer::RedrawPage(h.v);
  for (int row = 2; row <= 24; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), row), "");
  }
}

TEST(DamagedBlock, RandomBytesAreShownWithoutAFault) {
  std::mt19937 random(4);
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    std::vector<uint8_t> block(layout::kBlockSize);
    for (uint8_t& b : block) b = static_cast<uint8_t>(random());
    // A line count in reach, so that the keys walk through many lines.
    block[layout::kTablesOffset + layout::kLineCount] = 0x90;
    block[layout::kTablesOffset + layout::kLineCount + 1] = static_cast<uint8_t>(run);
    ViewerHarness h(std::move(block), {.rows = run % 2 ? 50 : 25, .colour = run % 3 != 0});
    h.Start();
    if (h.Ended()) continue;  // a section menu's Q may end it at once
    Roam(h);
    for (int i = 0; i < 30; ++i) h.Press(platform::keys::kPgDn.code, true);
  }
}

TEST(Resize, KeyLoopFollowsTheNewRowCount) {
  struct Case {
    int rows;
    int expected_rows;
  };
  // A terminal too small for the book gets the size notice instead
  // (size_notice_test.cpp).
  for (const Case c : {Case{43, 43}, Case{20, 20}}) {
    SCOPED_TRACE(c.rows);
    ViewerHarness h(viewer_test::NumberedBook(100));
    h.Start();
    h.v.state.TopLine = 10;
    h.terminal.PushResize(c.rows);
    h.RunKeys();
    const int rows = c.expected_rows;
    EXPECT_EQ(h.v.state.ScreenRows, rows);
    EXPECT_EQ(h.mem().Rows(), rows);
    EXPECT_EQ(h.v.state.TopLine, 10);
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 10");
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), rows - 1), "line " + std::to_string(rows + 7));
    EXPECT_EQ(support::RowText(h.mem(), rows, 1, 13),
              " L:" + viewer::NumberText(static_cast<uint16_t>(rows + 7), 5) +
                  viewer::NumberText(static_cast<uint16_t>(rows + 7), 4) + "%");
    EXPECT_EQ(support::RowText(h.mem(), 1, 1, 8), "Numbered");
    // The page step follows the new size.
    h.Press(platform::keys::kPgDn.code, true);
    EXPECT_EQ(h.v.state.TopLine, 10 + rows - 3);
  }
}

TEST(Resize, DuringAPromptWaitsForTheKeyLoop) {
  ViewerHarness h(viewer_test::NumberedBook(100));
  h.Start();
  h.terminal.PushChar('a');
  h.terminal.PushResize(30);
  h.terminal.PushChar(13);
  EXPECT_EQ(viewer::PromptLine(h.v, "Text to find: ", "").text, "a");
  EXPECT_EQ(h.v.state.ScreenRows, 25);
  EXPECT_TRUE(h.screen.resize_pending);
  h.RunKeys();
  EXPECT_FALSE(h.screen.resize_pending);
  EXPECT_EQ(h.v.state.ScreenRows, 30);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 29), "line 28");
}

TEST(Resize, DuringTheInfoWindowWaitsForTheKeyLoop) {
  ViewerHarness h(viewer_test::NumberedLines(100).Info("info").Build());
  h.Start();
  h.terminal.PushChar('i');
  h.terminal.PushResize(43);
  h.terminal.PushChar('x');  // closes the window
  EXPECT_FALSE(h.RunKeys());
  EXPECT_EQ(h.v.state.ScreenRows, 43);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 8), "line 7");
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 42), "line 41");
}

// A message waits for Esc through the resize and any other key; the key
// loop then draws everything at the new size, at the same place.
TEST(Resize, DuringAMessageWaitsForEscThenTheKeyLoopRedraws) {
  ViewerHarness h(viewer_test::NumberedLines(100).Output(1).Build());
  h.Start();
  h.v.state.TopLine = 10;
  h.os.printer.ready = false;
  const std::string message = "  Printer not ready.  Press Esc.  ";
  std::string after_resize;
  h.WhenWaiting([&] {
    h.terminal.PushResize(30);
    h.terminal.PushChar('x');
    h.WhenWaiting([&] {
      after_resize = support::RowText(h.mem(), 25, 1, static_cast<int>(message.size()));
      h.terminal.PushChar(27);
    });
  });
  EXPECT_FALSE(h.Type("p"));
  EXPECT_EQ(after_resize, message);
  EXPECT_EQ(h.v.state.ScreenRows, 30);
  EXPECT_EQ(h.v.state.TopLine, 10);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 10");
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 29), "line 37");
  EXPECT_EQ(support::RowText(h.mem(), 30, 1, 8), " L:   37");
}

// The scan goes on through a resize (it comes at the scan's first look at
// the keyboard); the match or the miss is shown, then the key loop draws
// the page at the new size, and R goes on from the match.
TEST(Resize, DuringAWholeBookSearch) {
  struct Case {
    const char* name;
    int rows;
    std::string text;
    uint16_t top_line;  // after the search
  };
  const std::vector<Case> cases = {
      {"a match, taller", 43, "target", 340},
      {"a match, shorter", 20, "target", 340},
      {"a miss", 43, "nowhere", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::BookBuilder b;
    b.Title("Targets");
    for (int k = 1; k <= 400; ++k) {
      b.Line("line " + std::to_string(k) + (k == 350 || k == 380 ? " target" : ""));
    }
    ViewerHarness h(b.Build());
    h.Start();
    bool resized = false;
    h.WhenWaiting([&] {
      resized = true;
      h.terminal.PushResize(c.rows);
    });
    EXPECT_FALSE(h.Type("f" + c.text + "\rg"));
    EXPECT_TRUE(resized);
    EXPECT_EQ(h.v.state.ScreenRows, c.rows);
    EXPECT_EQ(h.mem().Rows(), c.rows);
    EXPECT_EQ(h.v.state.TopLine, c.top_line);
    EXPECT_EQ(support::RowText(h.mem(), c.rows, 1, 8),
              " L:" + viewer::NumberText(static_cast<uint16_t>(c.top_line + c.rows - 3), 5));
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line " + std::to_string(c.top_line));
    if (c.top_line == 1) continue;
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 12), "line 350 target");
    EXPECT_FALSE(h.Type("r"));
    EXPECT_EQ(h.v.state.TopLine, 370);
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 12), "line 380 target");
  }
}

}  // namespace
