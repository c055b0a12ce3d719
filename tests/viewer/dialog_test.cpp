// The bottom-row dialog: the prompt, the Esc message and the Y/N question.
#include "viewer/dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "books.h"
#include "screen/keys.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"
#include "viewer/page.h"

namespace {

using support::ViewerHarness;

// One key as the tables write it, code first, so that {13} is a plain key and {0x48, true} a scan
// code.
struct Key {
  uint8_t code;
  bool extended = false;
};

// Leaves the keys in the script without running the key loop, unlike Press, so that the dialog
// function called next reads them. The two members change places here because platform::Key takes
// the extended flag first.
void Queue(ViewerHarness& h, const std::vector<Key>& keys) {
  for (const Key& k : keys) h.terminal.PushKey({k.extended, k.code});
}

TEST(PromptLine, EditsTheOfferedValue) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string result;
    platform::Key exit_key;
  };
  // The first key decides what becomes of the offered "abc": a character typed at once replaces
  // it, while End keeps it, so that X then gives "abcX". The exit keys are written flag first,
  // {true, 0x50} being Down.
  const std::vector<Case> cases = {
      {"a typed key replaces the offer", {{'X'}, {13}}, "X", {false, 13}},
      {"End keeps it for editing", {{0x4F, true}, {'X'}, {13}}, "abcX", {false, 13}},
      {"Esc gives the offer back", {{'d'}, {'e'}, {27}}, "abc", {false, 27}},
      {"Down accepts", {{'z'}, {0x50, true}}, "z", {true, 0x50}},
      {"Up accepts", {{0x48, true}}, "abc", {true, 0x48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(viewer_test::NumberedBook(40));
    h.Start();
    // Taken before the prompt covers the row, to check that the same text is back whichever key
    // ends the prompt.
    const std::string status = support::RowText(h.mem(), 25);
    Queue(h, c.keys);
    const viewer::PromptAnswer answer = viewer::PromptLine(h.v, "Text to find: ", "abc");
    // Esc drops what was typed: after d, e, Esc the text is "abc" again. The text alone therefore
    // cannot tell Esc from Enter; a caller needs Cancelled or exit_key for that.
    EXPECT_EQ(answer.text, c.result);
    EXPECT_EQ(answer.exit_key, c.exit_key);
    EXPECT_EQ(answer.Cancelled(), c.exit_key == platform::keys::kEsc);
    EXPECT_EQ(support::RowText(h.mem(), 25), status);
    EXPECT_FALSE(h.mem().CursorVisible());
    EXPECT_EQ(h.screen.console_attr, h.v.state.NormalAttr);
  }
}

TEST(PromptLine, ShowsThePromptOverTheStatusLine) {
  ViewerHarness h(viewer_test::NumberedLines(40).Colours(4).Build());
  h.Start();
  // The script is empty when PromptLine starts, so this runs inside its first wait, with the
  // prompt on the screen. It has to push the Enter itself, or the prompt would find no key to end
  // on.
  h.WhenWaiting([&] {
    // " Text to find: " (15), the 37-wide field, then blanks: nothing of the
    // status line, whose words the prompt would cut.
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 18), " Text to find: abc");
    // The prompt takes columns 1 to 15 and the field 16 to 52, so the blanks start at 53 and run
    // for 28 columns.
    EXPECT_EQ(support::RowText(h.mem(), 25, 53, 80), std::string(28, ' '));
    EXPECT_EQ(h.mem().At(1, 25).attr, 0x0F);   // PromptAttr with scheme 4
    EXPECT_EQ(h.mem().At(16, 25).attr, 0x1F);  // the field
    EXPECT_EQ(h.mem().At(52, 25).attr, 0x1F);
    EXPECT_EQ(support::AttrRuns(h.mem(), 25), "0F*15 1F*37 0F*28");
    EXPECT_TRUE(h.mem().CursorVisible());
    // The field starts at column 16 and "abc" fills 16 to 18, which puts the cursor just after the
    // offer.
    EXPECT_EQ(h.mem().cursor_column, 19);
    h.terminal.PushChar(13);
  });
  EXPECT_EQ(viewer::PromptLine(h.v, "Text to find: ", "abc").text, "abc");
}

TEST(WaitEscMessage, WaitsForAPlainEsc) {
  ViewerHarness h(viewer_test::NumberedBook(40));
  h.Start();
  const std::string status = support::RowText(h.mem(), 25);
  const std::string message(70, 'm');
  // None of these may end the wait, not even code 27 when it comes as an extended key. The
  // callback below runs only after all four are read, so finding the message still there proves
  // that they were passed over.
  Queue(h, {{13}, {' '}, {0x48, true}, {27, true}});
  h.WhenWaiting([&] {
    // 2 + 70 + 15 characters, cut at column 80.
    EXPECT_EQ(support::RowText(h.mem(), 25), "  " + message + ".  Press");
    EXPECT_EQ(support::AttrRuns(h.mem(), 25), "1F*80");
    h.terminal.PushChar(27);
  });
  viewer::WaitEscMessage(h.v, message);
  EXPECT_EQ(h.terminal.Pending(), 0u);
  EXPECT_EQ(support::RowText(h.mem(), 25), status);
}

TEST(WaitEscMessage, ShortMessageBlanksTheRestOfTheRow) {
  ViewerHarness h(viewer_test::NumberedBook(40));
  h.Start();
  const std::string status = support::RowText(h.mem(), 25);
  h.WhenWaiting([&] {
    // This text is 33 characters wide, so 47 blanks must follow it to hide the rest of the status
    // line.
    const std::string shown = "  File write error.  Press Esc.  ";
    EXPECT_EQ(support::RowText(h.mem(), 25), shown + std::string(80 - shown.size(), ' '));
    EXPECT_EQ(support::AttrRuns(h.mem(), 25), "1F*80");
    h.terminal.PushChar(27);
  });
  viewer::WaitEscMessage(h.v, "File write error");
  EXPECT_EQ(support::RowText(h.mem(), 25), status);
}

// A name too wide for the room left is shortened in the middle, so that the
// message's end, and the name's, are always seen.
TEST(AroundName, ShortensANameTooWideInTheMiddle) {
  struct Case {
    const char* name;
    std::string before, text, after;
    size_t width;
    std::string result;
  };
  const std::string path = "/home/reader/" + std::string(4070, 'd') + "/notes.txt";
  // The name gets the width less the fixed parts, and three of those columns go to the dots. With
  // width 10 and two brackets there is room for 8: nine letters keep 8 - 3 = 5, three in front and
  // two behind. With no room at all the dots still appear, so the result may be wider than asked
  // (11 for 8). In the path case 80 - 15 - 17 leaves 48, so 23 characters stay in front and 22
  // behind.
  const std::vector<Case> cases = {
      {"a name that fits is whole", "<", "abcdefgh", ">", 10, "<abcdefgh>"},
      {"one too wide: the head keeps the odd one", "<", "abcdefghi", ">", 10, "<abc...hi>"},
      {"much too wide", "<", "abcdefghijklmnopqrstuvwxyz", ">", 10, "<abc...yz>"},
      {"no text after it", "Cannot create ", "abcdefghij", "", 20, "Cannot create ab...j"},
      {"no room left: the fixed parts stay whole", "abcd", "xyz1", "efgh", 8, "abcd...efgh"},
      {"a whole path in a screen row", "Cannot execute ", path, "   Press any key.", 80,
       "Cannot execute /home/reader/" + std::string(10, 'd') + "..." + std::string(12, 'd') +
           "/notes.txt   Press any key."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(viewer::AroundName(c.before, c.text, c.after, c.width), c.result);
  }
}

TEST(AskYesNo, TakesTheReply) {
  struct Case {
    const char* name;
    bool answer;
    std::vector<Key> keys;
    bool result;
  };
  // A plain y or n answers at once, without Enter, and Enter takes the offered answer. Other keys
  // are read and dropped, so the question goes on to the next key.
  const std::vector<Case> cases = {
      {"Enter keeps yes", true, {{13}}, true},
      {"Enter keeps no", false, {{13}}, false},
      {"n", true, {{'n'}}, false},
      {"y", false, {{'y'}}, true},
      {"Esc is not an answer", true, {{27}, {'x'}, {'n'}}, false},
      {"extended keys are ignored", false, {{'Y', true}, {13}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(viewer_test::NumberedBook(40));
    h.Start();
    const std::string status = support::RowText(h.mem(), 25);
    // AskYesNo reads the offered answer from this variable and writes the reply back to it, so
    // each case needs its own copy.
    bool answer = c.answer;
    // The keys are queued from inside the wait, not before the call, so that the question is
    // looked at before a key has touched it.
    h.WhenWaiting([&] {
      const std::string text =
          std::string(" Pause after each page ? (Y/N) ") + (c.answer ? "Y " : "N ");
      EXPECT_EQ(support::RowText(h.mem(), 25, 1, static_cast<int>(text.size())), text);
      EXPECT_EQ(h.mem().At(1, 25).attr, h.v.state.PromptAttr);
      // The text ends with the offered letter and a blank, so the cursor stands on the letter
      // itself, column 32 of 33.
      EXPECT_EQ(h.mem().cursor_column, static_cast<int>(text.size()) - 1);
      EXPECT_TRUE(h.mem().CursorVisible());
      Queue(h, c.keys);
    });
    viewer::AskYesNo(h.v, "Pause after each page", answer);
    EXPECT_EQ(answer, c.result);
    EXPECT_EQ(support::RowText(h.mem(), 25), status);
    EXPECT_FALSE(h.mem().CursorVisible());
  }
}

// A terminal made too small while a question waits shows the size notice,
// as under the page; once it has room again the page and the question come
// back on the new size, and the question goes on where it stood.
TEST(Dialog, ATooSmallTerminalShowsTheNoticeThenTheQuestionAgain) {
  struct Case {
    const char* name;
    std::function<std::string(viewer::Viewer&)> ask;  // the answer, as text
    std::string before;                               // keys typed before the terminal shrinks
    std::string shown;                                // the bottom row then (trimmed)
    std::string after;                                // keys typed once it is back
    std::string answer;
    int cursor_column;  // once it is back (0: the cursor is hidden)
  };
  const std::vector<Case> cases = {
      {"PromptLine", [](viewer::Viewer& v) { return viewer::PromptLine(v, "Find: ", "").text; },
       "ab", " Find: ab", "c\r", "abc", 10},
      {"WaitEscMessage",
       [](viewer::Viewer& v) {
         viewer::WaitEscMessage(v, "File write error");
         return std::string("done");
       },
       "x", "  File write error.  Press Esc.", "\x1b", "done", 0},
      {"AskYesNo",
       [](viewer::Viewer& v) {
         bool answer = true;
         viewer::AskYesNo(v, "Pause after each page", answer);
         return std::string(answer ? "yes" : "no");
       },
       "x", " Pause after each page ? (Y/N) Y", "n", "no", 32},
      {"a one-key question alone on its row",
       [](viewer::Viewer& v) {
         // The scope lives until the lambda returns and so spans the whole wait, including the
         // redraws after a resize.
         const viewer::QuestionScope scope(v);
         // The typed l comes back as L, the form in the accepted list, and x, which is not in the
         // list, is ignored.
         const uint8_t key = viewer::AskOneKey(v, {.text = " <G>lobal or <L>ocal search? G ",
                                                   .attr = v.state.PromptAttr,
                                                   .accepted = "\rGL\x1b"});
         return std::string(1, static_cast<char>(key));
       },
       "x", " <G>lobal or <L>ocal search? G", "l", "L", 30},
  };
  for (const Case& c : cases) {
    // 25 rows bring back the old size; 30 make the question move to a new bottom row.
    for (const int rows : {25, 30}) {
      SCOPED_TRACE(std::string(c.name) + ", back on " + std::to_string(rows) + " rows");
      ViewerHarness h(viewer_test::NumberedBook(100));
      h.Start();
      // A top line other than 1 shows whether the resize keeps the reader's place. Setting the
      // state draws nothing, hence the redraw.
      h.v.state.TopLine = 10;
      viewer::RedrawPage(h.v);
      // Counts the callbacks that ran. Without the check for 3 at the end, a stage that was never
      // reached would skip its expectations unnoticed.
      int looks = 0;
      const int width = static_cast<int>(c.shown.size());
      h.terminal.PushString(c.before);
      // WhenWaiting holds for one wait only, so each stage arms the next one from inside itself.
      // The pushed resize is read first, and the next callback then sees the screen that it led
      // to.
      h.WhenWaiting([&] {
        ++looks;
        EXPECT_EQ(support::RowText(h.mem(), 25, 1, width), c.shown);
        h.terminal.PushResize(10, 5);
        h.WhenWaiting([&] {
          ++looks;
          EXPECT_EQ(h.mem().Rows(), 5);
          EXPECT_EQ(support::ScreenText(h.mem(), 1, 5),
                    "This book\n needs a\n terminal\n  of at\n least 80");
          EXPECT_FALSE(h.mem().CursorVisible());
          h.terminal.PushResize(80, rows);
          h.WhenWaiting([&] {
            ++looks;
            EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 10");
            EXPECT_EQ(support::RowTextTrimmed(h.mem(), rows - 1),
                      "line " + std::to_string(rows + 7));
            EXPECT_EQ(support::RowText(h.mem(), rows, 1, width), c.shown);
            EXPECT_EQ(h.mem().CursorVisible(), c.cursor_column != 0);
            if (c.cursor_column != 0) {
              EXPECT_EQ(h.mem().cursor_column, c.cursor_column);
              EXPECT_EQ(h.mem().cursor_row, rows);
            }
            // These keys continue what was typed before the resize: "ab" and then "c" give "abc",
            // which shows that the field's text survived.
            h.terminal.PushString(c.after);
          });
        });
      });
      EXPECT_EQ(c.ask(h.v), c.answer);
      EXPECT_EQ(looks, 3);
      EXPECT_FALSE(h.Ended());
      EXPECT_EQ(h.v.state.ScreenRows, rows);
      EXPECT_EQ(support::RowText(h.mem(), rows, 1, 4), " L: ");
      EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 10");
    }
  }
}

// Q at the notice that a question brought on ends the run, as under the
// page.
TEST(Dialog, QAtTheNoticeDuringAQuestionEndsTheRun) {
  ViewerHarness h(viewer_test::NumberedBook(100));
  h.Start();
  h.WhenWaiting([&] {
    // 40 columns are too few even with all 25 rows, so the notice comes up. The q must follow the
    // resize: read by the prompt, it would be typed into the field.
    h.terminal.PushResize(40, 25);
    h.terminal.PushChar('q');
  });
  // The prompt still returns normally, with the offered text, so a caller has to look at RunIsOver
  // to learn that the run has ended.
  EXPECT_EQ(viewer::PromptLine(h.v, "Find: ", "abc").text, "abc");
  EXPECT_TRUE(h.Ended());
  EXPECT_EQ(h.terminal.Pending(), 0u);
}

// A signal that ends the run while a question waits for its answer ends
// the question at once: it returns to its caller, nothing is drawn over the
// bottom row any more, and the keys typed after the signal stay unread.
TEST(Dialog, AQuitWhileWaitingEndsTheQuestion) {
  struct Case {
    const char* name;
    std::function<void(viewer::Viewer&)> ask;
  };
  const std::vector<Case> cases = {
      {"PromptLine", [](viewer::Viewer& v) { viewer::PromptLine(v, "Text to find: ", "abc"); }},
      {"WaitEscMessage", [](viewer::Viewer& v) { viewer::WaitEscMessage(v, "File write error"); }},
      {"AskYesNo",
       [](viewer::Viewer& v) {
         bool answer = true;
         viewer::AskYesNo(v, "Pause after each page", answer);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(viewer_test::NumberedBook(40));
    h.Start();
    std::string asked;
    h.WhenWaiting([&] {
      asked = support::RowText(h.mem(), 25);
      h.terminal.PushQuit(platform::QuitSignal::kTerminate);
      // Between them these keys would answer any of the three questions. All three must still be
      // pending at the end, which proves that no question read on past the signal.
      h.terminal.PushString("y\r\x1b");
    });
    c.ask(h.v);
    EXPECT_TRUE(h.Ended());
    EXPECT_EQ(h.screen.quit_signal, platform::QuitSignal::kTerminate);
    // Unlike after an answer, the status line is not put back: the row keeps the question as it
    // stood when the signal came.
    EXPECT_EQ(support::RowText(h.mem(), 25), asked);
    EXPECT_EQ(h.terminal.Pending(), 3u);
  }
}

}  // namespace
