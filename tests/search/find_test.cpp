// The text search, run headless through the whole viewer: what F and R find,
// where the match is shown and which cells are highlighted, the messages of a
// miss, the range question, repetition with Enter, progress and Esc.
#include "search/find.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "manuscript/manuscript.h"
#include "platform/terminal.h"
#include "screen/keys.h"
#include "support/book_builder.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"

namespace {

using support::ViewerHarness;

constexpr char kEnter = '\r';
constexpr char kEsc = '\x1b';

// A book of the given stored lines, no sections, colour scheme 0 (normal
// text 0x07, found text black on cyan 0x30, prompts white on blue 0x1F).
support::BookBuilder LinesBook(const std::vector<std::string>& lines) {
  support::BookBuilder b;
  b.Title("Search book");
  for (const std::string& line : lines) b.Line(line);
  return b;
}

// count lines "line <k>", with `text` on the lines listed.
support::BookBuilder LongBook(int count, const std::vector<int>& with, const std::string& text) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) lines.push_back("line " + std::to_string(k));
  for (const int k : with) lines[static_cast<size_t>(k - 1)] += " " + text;
  return LinesBook(lines);
}

// Starts on the first page (books without sections).
void StartOnPage(ViewerHarness& h) {
  ASSERT_FALSE(h.Start());
}

// F, the text typed over the offered one, Enter, then the range answer.
void Find(ViewerHarness& h, const std::string& text, char range = kEnter) {
  h.Type("f" + text + kEnter + range);
}

struct Message {
  std::string text;
  std::string runs;  // the attributes of the bottom row meanwhile
};
// Records the bottom row during every wait of the clock.
void RecordMessages(ViewerHarness& h, std::vector<Message>& seen) {
  h.clock.on_sleep = [&h, &seen](int) {
    seen.push_back({support::RowTextTrimmed(h.mem(), 25), support::AttrRuns(h.mem(), 25)});
  };
}

std::string Centred(const std::string& text) {
  return std::string((80 - text.size()) / 2, ' ') + text;
}

TEST(FindText, FoldsTheCaseOfAToZOnly) {
  struct Case {
    const char* name;
    std::string stored;
    std::string typed;
    bool found;
  };
  const std::vector<Case> cases = {
      {"small letters find capitals", "The WORD here", "word", true},
      {"mixed case both ways", "MiXeD case", "mIxEd CASE", true},
      {"capitals find small letters", "small word", "WORD", true},
      {"other bytes are not folded", "a{b", "A[B", false},
      {"a fragment is searched as its text", "\x86", "AND", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(LinesBook({"first", c.stored, "last"}).Build());
    StartOnPage(h);
    Find(h, c.typed);
    EXPECT_EQ(h.run.search.SearchText, c.typed);
    EXPECT_EQ(h.run.search.ResumeLine, c.found ? 3 : 1);
    EXPECT_EQ(h.clock.Sleeps(), c.found ? 0 : 1);
  }
}

TEST(FindKeyIn, FoldsEveryByteWhereverItStands) {
  // Every byte at every place of a line longer than two blocks of eight, so
  // that it is folded inside a block and in the rest after the last block.
  constexpr size_t kLength = 19;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<char>(b);
    const char upper = b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : byte;
    for (size_t at = 0; at < kLength; ++at) {
      SCOPED_TRACE("byte " + std::to_string(b) + " at " + std::to_string(at));
      std::string text(kLength, 'q');
      text[at] = byte;
      std::string want(kLength, 'Q');
      want[at] = upper;
      const std::string key(1, upper);
      const int found = search::FindKeyIn(text, key);
      ASSERT_EQ(text, want);
      ASSERT_EQ(found, static_cast<int>(want.find(upper)) + 1);
    }
  }
}

TEST(RepeatSearch, CharactersFrom128UpMatchOnlyThemselves) {
  // Raw lines: 0x84 is the character a-umlaut, 0x8E its capital.
  ViewerHarness h(LinesBook({"first",
                             "\x01"
                             "capital \x8E",
                             "\x01"
                             "small \x84"})
                      .Build());
  StartOnPage(h);
  Find(h, "first");
  h.run.search.SearchText = "\x84";
  h.run.search.SearchKey = "\x84";
  h.Type("r");
  EXPECT_EQ(h.run.search.ResumeLine, 4);
  EXPECT_EQ(support::AttrRuns(h.mem(), 4), "07*6 30*1 07*73");
}

TEST(FindText, TakesTypedCharactersFrom128UpAndFindsThemExactly) {
  // Raw lines: 0x82 is e-acute, "café"; 0x90 the capital E-acute.
  ViewerHarness h(LinesBook({"first",
                             "\x01"
                             "a caf\x82 au lait",
                             "\x01"
                             "CAF\x90",
                             "\x01"
                             "caf\x82 again"})
                      .Build());
  StartOnPage(h);
  h.WhenWaiting([&] {
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 20), " Text to find: caf\x82 ");
    h.terminal.PushChar(kEnter);
    h.terminal.PushChar(kEnter);  // a global search
  });
  h.Type("fcaf\x82");
  EXPECT_EQ(h.run.search.SearchText, "caf\x82");
  EXPECT_EQ(h.run.search.ResumeLine, 3);
  EXPECT_EQ(support::AttrRuns(h.mem(), 3), "07*2 30*4 07*74");
  h.Type("r");  // not the capital, whose accent is another code
  EXPECT_EQ(h.run.search.ResumeLine, 5);
}

TEST(FindText, FindsTextAcrossTwoFragmentsButNotAcrossLines) {
  // "x" + "ation" + "s of " + "y": "ons o" lies in both fragments.
  ViewerHarness h(LinesBook({"first", "x\x8B\x8Ey", "abc", "def"}).Build());
  StartOnPage(h);
  Find(h, "ons o");
  EXPECT_EQ(h.run.search.ResumeLine, 3);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 3), "xations of y");
  EXPECT_EQ(support::AttrRuns(h.mem(), 3), "07*4 30*5 07*71");

  Find(h, "cd");
  EXPECT_EQ(h.clock.Sleeps(), 1);
  EXPECT_EQ(h.run.search.ResumeLine, 3);
}

TEST(FindText, ShowsTheMatchTenLinesBelowTheTop) {
  struct Case {
    int line;
    int top_line;
    int row;
  };
  for (const Case c : {Case{5, 1, 6}, Case{11, 1, 12}, Case{12, 2, 12}, Case{200, 190, 12}}) {
    SCOPED_TRACE("match on line " + std::to_string(c.line));
    ViewerHarness h(LongBook(300, {c.line}, "target").Build());
    StartOnPage(h);
    Find(h, "target");
    EXPECT_EQ(h.v.state.TopLine, c.top_line);
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), c.row),
              "line " + std::to_string(c.line) + " target");
    const int column = static_cast<int>(std::to_string(c.line).size()) + 7;
    EXPECT_EQ(support::RowAttrs(h.mem(), c.row, column - 1, column + 6), "0730303030303007");
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");  // the status line is back
  }
}

TEST(FindText, HighlightsExactlyTheShownCharacters) {
  struct Case {
    const char* name;
    uint8_t margin;
    int side_scroll;
    std::string stored;
    std::string typed;
    std::string shown;  // row 3, trimmed
    std::string runs;   // attributes of row 3
  };
  const std::vector<Case> cases = {
      {"margin", 5, 0, "see the word", "word", "     see the word", "07*13 30*4 07*63"},
      {"execute link", 5, 0, "[X:pic.exe] see the word", "word", "      see the word",
       "07*14 30*4 07*62"},
      {"screen-only line", 5, 0, "-C-the word", "word", "     the word", "07*9 30*4 07*67"},
      {"link text itself is hidden", 5, 0, "[X:pic.exe] see", "pic", "      see", "07*80"},
      {"page break mark takes no column", 0, 0, "a~b word", "word", "ab word", "07*3 30*4 07*73"},
      {"emphasis codes take no column", 0, 0,
       "\x06"
       "bold\x05 word",
       "word", "bold word", "0E*4 07*1 30*4 07*71"},
      {"a tab is eight columns", 0, 0, "\tword", "word", "        word", "07*8 30*4 07*68"},
      {"a match past column 80 is scrolled into view", 5, 0, std::string(72, 'a') + "word", "word",
       "\xAE   " + std::string(72, 'a') + "word", "07*76 30*4"},
      {"drawing line from column 1", 5, 0, std::string("\0W\1O\1R\1D\1", 9), "word", "WORD",
       "30*4 07*76"},
      {"scrolled sideways", 5, 3, "see the word", "word", "\xAE see the word", "07*10 30*4 07*66"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(LinesBook({"first", c.stored, "after"}).Margin(c.margin).Build());
    StartOnPage(h);
    for (int i = 0; i < c.side_scroll; ++i) h.Press(platform::keys::kRight.code, true);
    Find(h, c.typed);
    ASSERT_EQ(h.run.search.ResumeLine, 3);
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 3), c.shown);
    EXPECT_EQ(support::AttrRuns(h.mem(), 3), c.runs);
    EXPECT_EQ(support::AttrRuns(h.mem(), 4), "07*80");
  }
}

// A match that the sideways scroll keeps out of view, wholly or in part, is
// brought into it with the smallest change of SideScroll (back to 0 when
// the unscrolled page shows it); a match in view leaves SideScroll alone.
TEST(FindText, ScrollsSidewaysUntilTheMatchIsShown) {
  const std::string long_text = "a text of thirty-seven characters ...";
  struct Case {
    const char* name;
    uint8_t margin;
    int steps;  // Tab presses: eight columns each
    std::string stored;
    std::string typed;
    int side_scroll;   // afterwards
    int column;        // where the match's first cell stands then
    std::string runs;  // attributes of row 3
  };
  const std::vector<Case> cases = {
      {"left of the shown columns, shown from the margin", 5, 6, "see the word", "word", 0, 14,
       "07*13 30*4 07*63"},
      {"left, and too far right for the margin", 0, 6, std::string(44, '.') + long_text, long_text,
       43, 2, "07*1 30*37 07*42"},
      {"beyond the shown columns", 0, 6, std::string(139, '.') + "word", "word", 63, 77,
       "07*76 30*4"},
      {"beyond, where the line goes on past column 80", 0, 6,
       std::string(139, '.') + "word" + std::string(20, '.'), "word", 64, 76, "07*75 30*4 07*1"},
      {"beyond an unscrolled page", 0, 0, std::string(89, 'a') + "word", "word", 13, 77,
       "07*76 30*4"},
      {"in view: the scroll stays", 0, 6, std::string(99, '.') + "word" + std::string(50, '.'),
       "word", 48, 52, "07*51 30*4 07*25"},
      {"under the shift mark in column 1", 0, 6, std::string(48, '.') + long_text, long_text, 47, 2,
       "07*1 30*37 07*42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(LinesBook({"first", c.stored, "after"}).Margin(c.margin).Build());
    StartOnPage(h);
    for (int i = 0; i < c.steps; ++i) h.Press(platform::keys::kTab);
    ASSERT_EQ(h.v.state.SideScroll, 8 * c.steps);
    Find(h, c.typed);
    ASSERT_EQ(h.run.search.ResumeLine, 3);
    EXPECT_EQ(int{h.v.state.SideScroll}, c.side_scroll);
    const int length = static_cast<int>(c.typed.size());
    EXPECT_EQ(support::RowText(h.mem(), 3, c.column, c.column + length - 1), c.typed);
    EXPECT_EQ(support::AttrRuns(h.mem(), 3), c.runs);
    // The other lines are drawn with the same scroll.
    EXPECT_EQ(support::RowText(h.mem(), 2, 1, 1) == "\xAE", c.side_scroll > 0);
  }
}

// A match wider than the screen (a text set longer than the prompt's field)
// shows its start; the cells it would take beyond column 80 are left alone.
TEST(RepeatSearch, AMatchWiderThanTheScreenShowsItsStart) {
  ViewerHarness h(LinesBook({"first", std::string(100, 'b') + "c", "after"}).Margin(5).Build());
  StartOnPage(h);
  Find(h, "first");
  h.run.search.SearchText = std::string(100, 'b');
  h.run.search.SearchKey = std::string(100, 'B');
  h.Type("r");
  ASSERT_EQ(h.run.search.ResumeLine, 3);
  EXPECT_EQ(int{h.v.state.SideScroll}, 4);
  EXPECT_EQ(support::RowText(h.mem(), 3), "\xAE" + std::string(78, 'b') + "\xAF");
  EXPECT_EQ(support::AttrRuns(h.mem(), 3), "07*1 30*79");
  EXPECT_EQ(support::AttrRuns(h.mem(), 4), "07*80");
}

TEST(FindText, AMatchInTheHiddenLinkTextKeepsTheScroll) {
  ViewerHarness h(LinesBook({"first", "[X:pic.exe] see", "after"}).Build());
  StartOnPage(h);
  for (int i = 0; i < 6; ++i) h.Press(platform::keys::kTab);
  Find(h, "pic");
  ASSERT_EQ(h.run.search.ResumeLine, 3);
  EXPECT_EQ(int{h.v.state.SideScroll}, 48);
  EXPECT_EQ(support::AttrRuns(h.mem(), 3), "07*80");
}

TEST(RepeatSearch, GoesOnAfterTheLineOfTheLastMatch) {
  ViewerHarness h(LinesBook({"word and word", "none", "a word"}).Build());
  std::vector<Message> messages;
  RecordMessages(h, messages);
  StartOnPage(h);
  Find(h, "word");
  EXPECT_EQ(support::AttrRuns(h.mem(), 2), "30*4 07*76");  // the first occurrence only
  h.Type("r");
  EXPECT_EQ(h.run.search.ResumeLine, 4);
  EXPECT_EQ(support::AttrRuns(h.mem(), 2), "07*80");
  EXPECT_EQ(support::AttrRuns(h.mem(), 4), "07*2 30*4 07*74");
  // Nothing after the last line of the range: the scan does nothing.
  h.Type("r");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Centred("- Repeat (global) search unsuccessful -"));
  EXPECT_EQ(h.run.search.ResumeLine, 4);
  EXPECT_EQ(support::AttrRuns(h.mem(), 4), "07*2 30*4 07*74");  // the page as it was
  EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
}

TEST(RepeatSearch, StartsAfterTheLastMatchNotAfterAMiss) {
  ViewerHarness h(LinesBook({"word", "x", "word", "y"}).Build());
  StartOnPage(h);
  Find(h, "word");
  EXPECT_EQ(h.run.search.ResumeLine, 2);
  Find(h, "zzz");  // a miss over the whole book
  EXPECT_EQ(h.run.search.ResumeLine, 2);
  Find(h, "word", kEsc);  // the new text, but no search
  EXPECT_EQ(h.run.search.SearchKey, "WORD");
  EXPECT_EQ(h.run.search.ResumeLine, 2);
  h.Type("r");
  EXPECT_EQ(h.run.search.ResumeLine, 4);
  EXPECT_EQ(support::AttrRuns(h.mem(), 4), "30*4 07*76");
}

TEST(FindText, ReportsEachKindOfMissForASecondAndAHalf) {
  struct Case {
    const char* name;
    std::string keys;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"F global", "fzzz\r\r", "- Global search unsuccessful -"},
      {"F local", "fzzz\rl", "- Local search unsuccessful -"},
      {"R global", "fend\r\rr", "- Repeat (global) search unsuccessful -"},
      {"R local", "fend\rlr", "- Repeat (local) search unsuccessful -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(LongBook(40, {40}, "end").Build());
    std::vector<Message> messages;
    RecordMessages(h, messages);
    StartOnPage(h);
    const uint16_t top_line = h.v.state.TopLine;
    h.Type(c.keys);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, Centred(c.message));
    const int start = static_cast<int>(80 - c.message.size()) / 2 + 1;
    EXPECT_EQ(messages[0].runs, "07*" + std::to_string(start - 1) + " 0E*" +
                                    std::to_string(c.message.size()) + " 07*" +
                                    std::to_string(81 - start - c.message.size()));
    EXPECT_EQ(h.clock.TotalMs(), 1500);
    EXPECT_EQ(h.v.state.TopLine, c.keys.back() == 'r' ? 30 : top_line);
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
  }
}

TEST(FindText, KeysPressedDuringTheMessageStayQueued) {
  ViewerHarness h(LongBook(100, {}, "").Build());
  StartOnPage(h);
  h.clock.on_sleep = [&](int) { h.terminal.PushExtended(platform::keys::kDown.code); };
  Find(h, "zzz");
  EXPECT_EQ(h.clock.Sleeps(), 1);
  EXPECT_EQ(h.v.state.TopLine, 2);  // Down, read by the key loop after the message
  EXPECT_FALSE(h.run.search.EnterRepeats);
}

TEST(FindText, AnEmptyTextFindsNothingAndIsNotRepeated) {
  ViewerHarness h(LongBook(100, {1, 2, 3}, "").Build());
  StartOnPage(h);
  Find(h, "");
  EXPECT_EQ(h.clock.Sleeps(), 1);
  EXPECT_TRUE(h.run.search.EnterRepeats);
  h.Type(std::string(1, kEnter) + "r");
  EXPECT_EQ(h.clock.Sleeps(), 1);
  EXPECT_EQ(h.run.search.ResumeLine, 1);
}

TEST(FindText, EnterRepeatsUntilAnotherKey) {
  ViewerHarness h(LongBook(100, {1, 30, 60, 90}, "word").Build());
  StartOnPage(h);
  Find(h, "word");
  EXPECT_EQ(h.v.state.TopLine, 1);
  h.Type(std::string(1, kEnter));
  EXPECT_EQ(h.v.state.TopLine, 20);
  h.Type(std::string(1, kEnter));
  EXPECT_EQ(h.v.state.TopLine, 50);
  EXPECT_EQ(h.run.search.ResumeLine, 61);
  h.Press(platform::keys::kDown.code, true);
  EXPECT_EQ(h.v.state.TopLine, 51);
  h.Type(std::string(1, kEnter));
  EXPECT_EQ(h.v.state.TopLine, 51);
  EXPECT_EQ(h.run.search.ResumeLine, 61);
  h.Type("r");
  EXPECT_EQ(h.v.state.TopLine, 80);
}

TEST(FindText, EscAtTheTextPromptChangesNothingButTheRepetition) {
  ViewerHarness h(LongBook(100, {1, 30}, "word").Build());
  StartOnPage(h);
  Find(h, "word");
  h.Type(std::string("fother") + kEsc);
  EXPECT_EQ(h.run.search.SearchText, "word");
  EXPECT_EQ(h.run.search.SearchKey, "WORD");
  EXPECT_FALSE(h.run.search.EnterRepeats);
  EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");  // no range question after Esc
  EXPECT_EQ(h.run.search.ResumeLine, 2);
  h.Type(std::string(1, kEnter));
  EXPECT_EQ(h.run.search.ResumeLine, 2);
}

TEST(FindText, RemembersTheRangeAnswerAndSharesTheRange) {
  support::BookBuilder b;
  b.Section("A", 1).Section("B", 11).Section("C", 21);
  for (int k = 1; k <= 30; ++k) b.Line(k == 25 ? "the word" : "line");
  ViewerHarness h(b.Build());
  std::vector<Message> messages;
  RecordMessages(h, messages);
  h.terminal.PushChar(kEnter);  // section A from the menu
  ASSERT_FALSE(h.Start());
  Find(h, "word", 'l');
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Centred("- Local search unsuccessful -"));
  EXPECT_EQ(h.v.state.OutputRange, (manuscript::LineRange{1, 10}));
  EXPECT_FALSE(h.run.search.GlobalSearch);

  h.WhenWaiting([&] {
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 31), " <G>lobal or <L>ocal search? L ");
    EXPECT_EQ(support::RowAttrs(h.mem(), 25, 30, 31), "1F1F");
    EXPECT_TRUE(h.mem().CursorVisible());
    EXPECT_EQ(h.mem().cursor_column, 30);
    EXPECT_EQ(h.mem().cursor_row, 25);
    h.terminal.PushChar(kEsc);
  });
  h.Type(std::string("fword") + kEnter);
  EXPECT_EQ(messages.size(), 1u);  // no search after Esc
  EXPECT_FALSE(h.mem().CursorVisible());
  EXPECT_TRUE(h.run.search.EnterRepeats);

  h.Press(platform::keys::kPgDn.code, true);  // TopLine 23: section C
  Find(h, "word", kEsc);
  EXPECT_EQ(h.v.state.OutputRange, (manuscript::LineRange{21, 30}));  // worked out after Esc
  Find(h, "word", 'g');
  EXPECT_EQ(h.v.state.OutputRange, (manuscript::LineRange{1, 30}));
  EXPECT_EQ(h.run.search.ResumeLine, 26);
  EXPECT_TRUE(h.run.search.GlobalSearch);
}

// The text prompt and the range question own the bottom row: beside them
// stands nothing of the status line, whose words they would cut.
TEST(FindText, ThePromptsShowNothingOfTheStatusLine) {
  struct Case {
    const char* name;
    std::string keys;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"text prompt", "f", " Text to find: "},
      {"range question", "fword\r", " <G>lobal or <L>ocal search? G "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(LongBook(40, {30}, "word").Build());
    StartOnPage(h);
    bool asked = false;
    h.WhenWaiting([&] {
      asked = true;
      EXPECT_EQ(support::RowText(h.mem(), 25), c.shown + std::string(80 - c.shown.size(), ' '));
      EXPECT_EQ(support::AttrRuns(h.mem(), 25), "1F*80");
      h.terminal.PushChar(kEsc);
    });
    h.Type(c.keys);
    EXPECT_TRUE(asked);
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");  // the status line is back
  }
}

TEST(FindText, ShowsProgressAndLooksForEscEveryEightiethLine) {
  ViewerHarness h(LongBook(1000, {999}, "word").Build());
  StartOnPage(h);
  std::vector<std::string> rows;
  std::function<void()> record = [&] {
    rows.push_back(support::RowText(h.mem(), 25, 1, 18));
    if (rows.size() < 3) h.WhenWaiting(record);
  };
  h.WhenWaiting([&] {
    h.terminal.PushChar(kEnter);
    h.WhenWaiting(record);
  });
  h.Type("fword\r");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], " Searching (    ) ");  // line 80, before its figure
  EXPECT_EQ(rows[1], " Searching (  8%) ");  // line 160: 79 of 1000 lines done at line 80
  EXPECT_EQ(rows[2], " Searching ( 16%) ");
  EXPECT_EQ(h.v.state.TopLine, 989);
}

TEST(FindText, LooksAtTheKeyboardOnlyOnceTwentyMillisecondsHavePassed) {
  struct Case {
    const char* name;
    int step_ms;  // the time between two looks at the clock
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      // Lines 320, 640 and 960: 20 ms after the start and after each look.
      {"5 ms between looks", 5, {" Searching (    ) ", " Searching ( 32%) ", " Searching ( 64%) "}},
      // Every 80th line, each showing the figure of the look before.
      {"20 ms between looks",
       20,
       {" Searching (    ) ", " Searching (  8%) ", " Searching ( 16%) ", " Searching ( 24%) ",
        " Searching ( 32%) ", " Searching ( 40%) ", " Searching ( 48%) ", " Searching ( 56%) ",
        " Searching ( 64%) ", " Searching ( 72%) ", " Searching ( 80%) ", " Searching ( 88%) "}},
      {"a scan faster than 20 ms", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(LongBook(1000, {999}, "word").Build());
    StartOnPage(h);
    h.clock.look_step_ms = c.step_ms;
    std::vector<std::string> rows;
    std::function<void()> record = [&] {
      const std::string row = support::RowText(h.mem(), 25, 1, 18);
      if (!row.starts_with(" Searching (")) return;  // the scan is over
      rows.push_back(row);
      h.WhenWaiting(record);
    };
    h.WhenWaiting([&] {
      h.terminal.PushChar(kEnter);  // a global search
      h.WhenWaiting(record);
    });
    h.Type("fword\r");
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(h.v.state.TopLine, 989);
  }
}

TEST(FindText, EscDuringTheScanGoesBackToThePage) {
  struct Case {
    const char* name;
    platform::Key key;
    bool abandoned;
  };
  const std::vector<Case> cases = {
      {"Esc abandons", {false, 27}, true},
      {"another key is used up", {false, 'x'}, false},
      {"an extended key with Esc's code is not Esc", {true, 27}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(LongBook(1000, {999}, "word").Build());
    StartOnPage(h);
    h.Press(platform::keys::kDown.code, true);
    const std::string page = support::ScreenText(h.mem(), 1, 25);
    h.terminal.PushString("fword\r\r");
    h.terminal.PushKey(c.key);
    h.RunKeys();
    EXPECT_EQ(h.terminal.Pending(), 0u);
    EXPECT_EQ(h.clock.Sleeps(), 0);
    if (c.abandoned) {
      EXPECT_EQ(h.v.state.TopLine, 2);
      EXPECT_EQ(h.run.search.ResumeLine, 1);
      EXPECT_EQ(support::ScreenText(h.mem(), 1, 25), page);
    } else {
      EXPECT_EQ(h.v.state.TopLine, 989);
    }
  }
}

}  // namespace
