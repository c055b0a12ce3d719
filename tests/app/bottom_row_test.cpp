// Every question and message of the bottom row, reached through the key
// loop as a reader reaches it: each stands alone on the row, the rest of
// the row blank in its own colour, so that no piece of the status line is
// left beside it; and the status line comes back whole afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/book_builder.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"

namespace {

using support::ViewerHarness;

// Runs then once the bottom row starts with text, at a wait or at a look
// at the keyboard that finds no key (the notices shown while lines go out).
void WhenRowStartsWith(ViewerHarness& h, const std::string& text, std::function<void()> then) {
  h.WhenWaiting([&h, text, then] {
    if (support::RowText(h.mem(), 25, 1, static_cast<int>(text.size())) == text) {
      then();
    } else {
      WhenRowStartsWith(h, text, then);
    }
  });
}

TEST(BottomRow, EveryQuestionAndMessageStandsAloneOnTheRow) {
  struct Case {
    const char* name;
    std::function<void(ViewerHarness&)> prepare;
    std::string keys;    // typed on the page to bring it
    std::string shown;   // the row's text up to the blanks
    std::string runs;    // the row's colours
    std::string answer;  // typed once it is shown, to end the command
  };
  const auto nothing = [](ViewerHarness&) {};
  const std::vector<Case> cases = {
      {"the quit question", nothing, "\x1b", "  Quit? (Y/N) Y  ", "07*80", "n"},
      {"the search range", nothing, "fline\r", " <G>lobal or <L>ocal search? G ", "1F*80", "\x1b"},
      {"the searching notice", nothing, "fnowhere\r\r", " Searching (    ) ", "1F*80", ""},
      {"the output range", nothing, "t",
       " <W>hole manuscript, <S>ection only, or s<C>reen only ? (or Esc) S ", "1F*80", "\x1b"},
      {"the overwrite question",
       [](ViewerHarness& h) { h.os.output_files.files["old.txt"] = "keep"; }, "twold.txt\r",
       " File already exists, Overwrite? (Y/N) Y ", "1F*80", "n"},
      {"a name that cannot be created",
       [](ViewerHarness& h) { h.os.output_files.uncreatable.insert("no/dir.txt"); },
       "twno/dir.txt\r", "  Cannot create no/dir.txt.  Press Esc.  ", "1F*80", "\x1b"},
      {"the sending notice", nothing, "twnotes.txt\r", " . . . sending text to NOTES.TXT ", "1F*80",
       ""},
      {"the printer type", nothing, "p",
       " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? E ", "1F*80",
       "\x1b"},
      {"a printer that is not ready", [](ViewerHarness& h) { h.os.printer.ready = false; }, "p",
       "  Printer not ready.  Press Esc.  ", "1F*80", "\x1b"},
      {"the pause question", nothing, "pew\r", " Pause after each page ? (Y/N) N ", "1F*80",
       "\r\r"},
      {"the line drawing question", nothing, "pew\r\r",
       " Use alternative line drawing characters ? (Y/N) N ", "1F*80", "\r"},
      {"the printing notice", nothing, "pew\r\r\r", "  PRINTING (press Esc to cancel)  ", "1E*80",
       ""},
      {"the next page question", nothing, "pew\ry\r", " Continue with next page ? (Y/N) Y ",
       "1F*80", "n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::BookBuilder b;
    b.Title("Bottom row").Output(3);
    for (int k = 1; k <= 100; ++k) b.Line("line " + std::to_string(k));
    ViewerHarness h(b.Build());
    ASSERT_FALSE(h.Start());
    const std::string status = support::RowText(h.mem(), 25);
    c.prepare(h);
    std::string row;
    std::string runs;
    WhenRowStartsWith(h, c.shown, [&] {
      row = support::RowText(h.mem(), 25);
      runs = support::AttrRuns(h.mem(), 25);
      h.terminal.PushString(c.answer);
    });
    h.Type(c.keys);
    EXPECT_EQ(row, c.shown + std::string(80 - c.shown.size(), ' '));
    EXPECT_EQ(runs, c.runs);
    EXPECT_FALSE(h.Ended());
    EXPECT_EQ(support::RowText(h.mem(), 25), status);
  }
}

}  // namespace
