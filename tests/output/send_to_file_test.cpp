// Sending text to a file, run headless through the whole viewer: the bytes
// of the file for the lines and ranges that matter, the questions on the
// way (range, name, overwrite) and every way out: Esc, a name that cannot
// be created, a full disk, a quit while the lines are written.
#include "output/send_to_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "makebook/image/image.h"
#include "output/output_range.h"
#include "platform/headless/headless_output.h"
#include "platform/output_files.h"
#include "support/book_builder.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"
#include "waits.h"

namespace {

using output_test::WhenShown;
using support::ViewerHarness;

constexpr char kEsc = '\x1b';

// count lines "line <k>", with sections where the list says, output to
// files allowed.
support::BookBuilder Numbered(int count, const std::vector<uint16_t>& sections = {}) {
  support::BookBuilder b;
  b.Title("Output book").Output(2);
  for (int k = 1; k <= count; ++k) b.Line("line " + std::to_string(k));
  for (const uint16_t first : sections) b.Section("Part " + std::to_string(first), first);
  return b;
}

// "line a" .. "line b" as the file holds them, after the two empty lines.
std::string NumberedFile(int a, int b) {
  std::string text = "\r\n\r\n";
  for (int k = a; k <= b; ++k) text += "line " + std::to_string(k) + "\r\n";
  return text;
}

// Starts on the page (a book with sections starts in the menu: Enter
// takes its first entry).
void StartOnPage(ViewerHarness& h) {
  if (manuscript::SectionNameCount(h.v.book) >= 2) h.terminal.PushChar('\r');
  ASSERT_FALSE(h.Start());
}

const std::string& FileOf(ViewerHarness& h, const std::string& name) {
  return h.os.output_files.files.at(name);
}

TEST(SendToFile, WritesTheLinesAsATextFileWithTheMarginAndTheMarksMapped) {
  support::BookBuilder b;
  b.Title("Marks").Output(3).Margin(5);
  b.Line("plain");
  b.Line("");
  b.Line("-C-shown on screen only");
  b.Line(std::string("\0-\1C\1-\1", 7));  // a drawing line that reads "-C-"
  b.Line(
      "a \x06"
      "bold\x05, \x10"
      "it\x11 and \x03under\x04");
  b.Line("page~break\x0Cthere~");
  ViewerHarness h(b.Build());
  StartOnPage(h);
  h.Type("twout.txt\r");
  const std::string m(5, ' ');
  EXPECT_EQ(FileOf(h, "out.txt"), "\r\n\r\n" + m + "plain\r\n" + m + "\r\n" + m + "-C-\r\n" + m +
                                      "a <bold>, <it> and <under>\r\n" + m + "pagebreak there\r\n");
  EXPECT_EQ(h.os.output_files.OpenCount(), 0);
  EXPECT_EQ(h.run.output.LastFileName, "out.txt");
  EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");  // the status line again
}

TEST(SendToFile, AnEmptyRangeGivesTheTwoEmptyLinesOnly) {
  support::BookBuilder b;
  b.Title("Nothing").Output(2);
  ViewerHarness h(b.Build());
  StartOnPage(h);
  h.Type(
      "tw"
      "empty.txt\r");
  EXPECT_EQ(FileOf(h, "empty.txt"), "\r\n\r\n");
}

// The range question decides the lines: W, S, Enter, C at different places.
TEST(SendToFile, TheRangeAnswerChoosesTheLines) {
  struct Case {
    const char* name;
    int lines;
    std::vector<uint16_t> sections;
    uint16_t top_line;
    char answer;
    int first, last;
  };
  const std::vector<Case> cases = {
      {"W: the whole book", 40, {10, 20}, 15, 'w', 1, 40},
      {"S: the section holding the top line", 40, {10, 20}, 15, 's', 10, 19},
      {"Enter: as S", 40, {10, 20}, 25, '\r', 20, 40},
      {"S before the first section: the first section", 40, {10, 20}, 3, 's', 10, 19},
      {"S without sections: everything", 40, {}, 7, 's', 1, 40},
      {"C: the 23 text rows of a 25-row screen", 100, {}, 30, 'c', 30, 52},
      {"C near the end: up to the last line", 40, {}, 30, 'c', 30, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(Numbered(c.lines, c.sections).Build());
    StartOnPage(h);
    h.v.state.TopLine = c.top_line;
    h.Type(std::string("t") + c.answer + "r.txt\r");
    EXPECT_EQ(FileOf(h, "r.txt"), NumberedFile(c.first, c.last));
    EXPECT_EQ(h.v.state.OutputRange, (manuscript::LineRange{static_cast<uint16_t>(c.first),
                                                            static_cast<uint16_t>(c.last)}));
  }
}

TEST(SendToFile, TheRangeQuestionAndTheSendingNoticeOnTheBottomRow) {
  ViewerHarness h(Numbered(40).Build());
  StartOnPage(h);
  const std::string text = " <W>hole manuscript, <S>ection only, or s<C>reen only ? (or Esc) S ";
  std::string notice;
  h.WhenWaiting([&] {
    // The whole row blanked in PromptAttr (scheme 0), the cursor on the final S.
    EXPECT_EQ(support::RowText(h.mem(), 25), text + std::string(80 - text.size(), ' '));
    EXPECT_EQ(support::AttrRuns(h.mem(), 25), "1F*80");
    EXPECT_EQ(h.mem().cursor_column, static_cast<int>(text.size()) - 1);
    EXPECT_TRUE(h.mem().CursorVisible());
    h.terminal.PushChar('w');
    h.WhenWaiting([&] {
      // Not cancelled: the file name is asked next.
      EXPECT_EQ(support::RowText(h.mem(), 25, 1, 22), " Filename to send to: ");
      h.terminal.PushString("notes.txt\r");
      // The first look at the keyboard between lines.
      h.WhenWaiting([&] { notice = support::RowText(h.mem(), 25, 1, 33); });
    });
  });
  h.Type("t");
  EXPECT_EQ(notice, " . . . sending text to NOTES.TXT ");
  EXPECT_EQ(FileOf(h, "notes.txt"), NumberedFile(1, 40));
}

// Esc at each question ends the command with nothing written and the name
// kept; N or Esc at the overwrite question leaves the existing file.
TEST(SendToFile, EscOrNoAtEachQuestionWritesNothing) {
  struct Case {
    const char* name;
    std::string keys;
    bool range_cancelled;
  };
  const std::vector<Case> cases = {
      {"Esc at the range question", "t\x1b", true},
      {"Esc at the file name", "tw\x1b", false},
      {"N at the overwrite question", "tw\rn", false},
      {"Esc at the overwrite question", "tw\r\x1b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(Numbered(10).Build());
    StartOnPage(h);
    h.run.output.LastFileName = "old.txt";
    h.os.output_files.files["old.txt"] = "keep me";
    h.v.state.OutputRange = {3, 4};
    h.Type(c.keys);
    EXPECT_EQ(h.os.output_files.files,
              (std::map<std::string, std::string>{{"old.txt", "keep me"}}));
    EXPECT_EQ(h.run.output.LastFileName, "old.txt");
    if (c.range_cancelled) {
      EXPECT_EQ(h.v.state.OutputRange, (manuscript::LineRange{3, 4}));
    }
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
    EXPECT_FALSE(h.mem().CursorVisible());
  }
}

TEST(SendToFile, AnExistingFileIsOverwrittenAfterYesOrEnter) {
  for (const char* answer : {"y", "\r"}) {
    SCOPED_TRACE(answer);
    ViewerHarness h(Numbered(3).Build());
    StartOnPage(h);
    h.os.output_files.files["old.txt"] = "an older and longer text";
    std::string question;
    h.WhenWaiting([&] {
      question = support::RowText(h.mem(), 25, 1, 41);
      h.terminal.PushString(answer);
    });
    h.Type("twold.txt\r");
    EXPECT_EQ(question, " File already exists, Overwrite? (Y/N) Y ");
    EXPECT_EQ(FileOf(h, "old.txt"), NumberedFile(1, 3));
  }
}

// The name confirmed is offered next time; Esc at a later prompt keeps it.
TEST(SendToFile, TheLastConfirmedNameIsOffered) {
  ViewerHarness h(Numbered(3).Build());
  StartOnPage(h);
  h.Type("twfirst.txt\r");
  std::string offered;
  h.WhenWaiting([&] {
    offered = support::RowText(h.mem(), 25, 1, 52);
    h.terminal.PushString("second.txt\x1b");
  });
  h.Type("tw");
  EXPECT_EQ(offered, " Filename to send to: first.txt" + std::string(21, ' '));
  EXPECT_EQ(h.run.output.LastFileName, "first.txt");
  EXPECT_EQ(h.os.output_files.files.size(), 1u);
}

// A name that cannot be created, and an empty one, are told and nothing
// is written; the empty name does not replace the offered one.
TEST(SendToFile, ANameThatCannotBeCreatedIsTold) {
  struct Case {
    const char* name;
    std::string typed;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"refused by the system", "no/such/dir.txt",
       "  Cannot create no/such/dir.txt.  Press Esc.  "},
      {"an empty name", "", "  Cannot create .  Press Esc.  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(Numbered(3).Build());
    StartOnPage(h);
    h.os.output_files.uncreatable.insert("no/such/dir.txt");
    h.run.output.LastFileName = "x";
    std::string shown;
    h.WhenWaiting([&] {
      shown = support::RowText(h.mem(), 25, 1, static_cast<int>(c.message.size()));
      h.terminal.PushChar('\r');  // only Esc ends the message
      h.WhenWaiting([&] { h.terminal.PushChar(kEsc); });
    });
    // The editor's Backspace clears the offered "x" for the empty name.
    h.Type("tw" + (c.typed.empty() ? std::string("\b") : c.typed) + "\r");
    EXPECT_EQ(shown, c.message);
    EXPECT_TRUE(h.os.output_files.files.empty());
    EXPECT_EQ(h.run.output.LastFileName, c.typed.empty() ? "x" : c.typed);
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
  }
}

// A path wider than the row is shortened in the middle in the messages
// that name it, so that the end of the path and of the message is seen.
TEST(SendToFile, ALongPathIsShortenedInTheMiddleOfItsMessages) {
  const std::string dir = "/home/reader/" + std::string(300, 'd');
  struct Case {
    const char* name;
    std::string typed;
    std::string shown;  // the first words of the message
    std::string row;
  };
  const std::vector<Case> cases = {
      {"a name that cannot be created", dir + "/no.txt", "  Cannot create ",
       "  Cannot create /home/reader/" + std::string(10, 'd') + "..." + std::string(16, 'd') +
           "/no.txt.  Press Esc.  "},
      {"the sending notice", dir + "/notes.txt", " . . . sending text to ",
       " . . . sending text to /HOME/READER/" + std::string(14, 'D') + "..." +
           std::string(16, 'D') + "/NOTES.TXT "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(Numbered(3).Build());
    StartOnPage(h);
    h.os.output_files.uncreatable.insert(dir + "/no.txt");
    std::string row;
    WhenShown(h, c.shown, [&] {
      row = support::RowText(h.mem(), 25);
      h.terminal.PushChar(kEsc);
    });
    h.Type("tw" + c.typed + "\r");
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
  }
}

// The name field scrolls sideways and takes a whole path, up to the longest
// the system takes; a longer one is refused with a message, never cut.
TEST(SendToFile, TakesAWholePathAndRefusesALongerOne) {
  const std::string message = "  Filename longer than 4095 characters.  Press Esc.  ";
  const size_t longest = platform::kLongestPathName;
  struct Case {
    const char* name;
    std::string typed;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"longer than the field", "a-folder-with-a-long-name/and-a-file-name-after-it.txt", true},
      {"the longest path", std::string(longest - 4, 'p') + ".txt", true},
      {"one character more", std::string(longest - 3, 'p') + ".txt", false},
      {"far more: the field stops taking them, and refuses", std::string(5000, 'q'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(Numbered(3).Build());
    StartOnPage(h);
    h.run.output.LastFileName = "old.txt";
    std::string shown;
    if (!c.taken) {
      h.WhenWaiting([&] {
        shown = support::RowText(h.mem(), 25, 1, static_cast<int>(message.size()));
        h.terminal.PushChar(kEsc);
      });
    }
    h.Type("tw" + c.typed + "\r");
    if (c.taken) {
      ASSERT_EQ(h.os.output_files.files.size(), 1u);
      EXPECT_EQ(FileOf(h, c.typed), NumberedFile(1, 3));
      EXPECT_EQ(h.run.output.LastFileName, c.typed);
    } else {
      EXPECT_EQ(shown, message);
      EXPECT_TRUE(h.os.output_files.files.empty());
      EXPECT_EQ(h.run.output.LastFileName, "old.txt");
    }
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
  }
}

// Esc between lines closes and deletes the file, also one that existed and
// was confirmed for overwriting; the page is drawn again.
TEST(SendToFile, EscWhileWritingDeletesTheFile) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "an overwritten file" : "a new file");
    ViewerHarness h(Numbered(50).Build());
    StartOnPage(h);
    if (existed) h.os.output_files.files["out.txt"] = "before";
    h.Type(std::string("twout.txt\r") + (existed ? "y" : "") + kEsc);
    EXPECT_FALSE(h.os.output_files.Exists("out.txt"));
    EXPECT_EQ(h.os.output_files.OpenCount(), 0);
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "line 1");
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
  }
}

// Another key while writing is thrown away and the writing goes on.
TEST(SendToFile, OtherKeysWhileWritingAreThrownAway) {
  ViewerHarness h(Numbered(5).Build());
  StartOnPage(h);
  h.Type("twout.txt\rxq");
  EXPECT_EQ(FileOf(h, "out.txt"), NumberedFile(1, 5));
  EXPECT_FALSE(h.Ended());
}

// A disk that fills up on the leading empty lines, on a text line, or only
// when the buffer is written out as the file is closed; what stays written.
struct FullDisk {
  const char* name;
  size_t room;
  size_t buffer;
  std::string kept;
};
const std::vector<FullDisk> kFullDisks = {
    {"on the leading empty lines", 3, 0, "\r\n\r"},
    {"on a text line", 10, 0, "\r\n\r\nline 1"},
    {"only when the file is closed", 10, 1024, "\r\n\r\nline 1"},
};

// A full disk: the first failed write is told, also when it only shows as
// the buffer is written out at the end; what was written stays.
TEST(SendToFile, AWriteErrorIsToldAndTheWrittenPartStays) {
  for (const FullDisk& c : kFullDisks) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(Numbered(20).Build());
    StartOnPage(h);
    h.os.output_files.room = c.room;
    h.os.output_files.buffer = c.buffer;
    bool shown = false;
    WhenShown(h, "  File write error.  Press Esc.  ", [&] {
      shown = true;
      h.terminal.PushChar(kEsc);
    });
    h.Type("twfull.txt\r");
    EXPECT_TRUE(shown);
    EXPECT_EQ(FileOf(h, "full.txt"), c.kept);
    EXPECT_EQ(h.os.output_files.OpenCount(), 0);
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
  }
}

// A signal while the lines are written ends the run; the file is closed and,
// as after Esc, deleted rather than left cut off.
TEST(SendToFile, AQuitWhileWritingClosesAndDeletesTheFile) {
  ViewerHarness h(Numbered(50).Build());
  StartOnPage(h);
  h.WhenWaiting([&] { h.terminal.PushQuit(platform::QuitSignal::kTerminate); });
  h.Type("twout.txt\r");
  EXPECT_TRUE(h.Ended());
  EXPECT_FALSE(h.os.output_files.Exists("out.txt"));
  EXPECT_EQ(h.os.output_files.OpenCount(), 0);
}

// T works only where the book allows files (permission 2 or 3).
TEST(SendToFile, TheBooksPermissionDecides) {
  for (const uint8_t permission : {0, 1, 2, 3}) {
    SCOPED_TRACE(permission);
    support::BookBuilder b = Numbered(3);
    b.Output(permission);
    ViewerHarness h(b.Build());
    StartOnPage(h);
    h.Type("twout.txt\r");
    EXPECT_EQ(h.os.output_files.Exists("out.txt"), permission >= 2);
  }
}

// A book with everything that the file's bytes depend on: a margin, marks,
// a screen-only line, a drawing line, a line cut at 255 characters, and
// sections (so that W is not the section being read).
support::BookBuilder EveryKindOfLine() {
  support::BookBuilder b;
  b.Title("Whole").Output(2).Margin(4);
  b.Line("before the sections");
  b.Line(
      "a \x06"
      "bold\x05 and ~tilde~ and\x0C"
      "a form feed");
  b.Line("-C-on the screen only");
  b.Line(std::string("\0-\1C\1-\1", 7));
  b.Line(std::string(300, 'x'));
  b.Line("");
  b.Line("last line");
  b.Section("One", 2).Section("Two", 5);
  return b;
}

// The block of books/<name>.book as makebook compiles it; empty when the
// source is not found.
std::vector<uint8_t> ExampleBook(const std::string& name) {
  const char* root = std::getenv("BOOK_SOURCE_DIR");
  std::ifstream in(std::string(root == nullptr ? "." : root) + "/books/" + name + ".book",
                   std::ios::binary);
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (source.empty()) return {};
  return makebook::CompileBook(source).block;
}

// The text a book program writes when its output is no terminal: the same
// bytes as T with W, whatever page is shown when T is pressed.
TEST(WriteWholeBook, GivesTheBytesOfTheWholeManuscriptSentWithT) {
  struct Case {
    std::string name;
    std::vector<uint8_t> block;
  };
  const std::vector<Case> cases = {
      {"every kind of line", EveryKindOfLine().Build()},
      {"books/guide.book", ExampleBook("guide")},
      {"books/tour.book", ExampleBook("tour")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.block.empty()) << "not compiled; BOOK_SOURCE_DIR unset?";
    ViewerHarness h(c.block);
    StartOnPage(h);
    h.Press(platform::keys::kEnd);
    h.Type("twviewer.txt\r");
    const std::string& sent = FileOf(h, "viewer.txt");
    ASSERT_GT(sent.size(), output::kFileStart.size());

    platform::HeadlessOutputFiles files;
    std::unique_ptr<platform::OutputFile> out = files.Create("piped.txt");
    EXPECT_TRUE(output::WriteWholeBook(manuscript::Open(c.block), *out));
    EXPECT_EQ(files.OpenCount(), 0);
    EXPECT_EQ(files.files.at("piped.txt"), sent);
  }
}

// The fixture's file as it must read: the margin, the marks mapped, the
// screen-only line left out, the long line cut after the margin.
TEST(WriteWholeBook, WritesTheMarginTheMarksAndLeavesOutScreenOnlyLines) {
  platform::HeadlessOutputFiles files;
  std::unique_ptr<platform::OutputFile> out = files.Create("piped.txt");
  ASSERT_TRUE(output::WriteWholeBook(manuscript::Open(EveryKindOfLine().Build()), *out));
  const std::string m(4, ' ');
  EXPECT_EQ(files.files.at("piped.txt"), "\r\n\r\n" + m + "before the sections\r\n" + m +
                                             "a <bold> and tilde and a form feed\r\n" + m +
                                             "-C-\r\n" + m + std::string(251, 'x') + "\r\n" + m +
                                             "\r\n" + m + "last line\r\n");
}

// A full disk is no success, also when it shows only as the file is closed;
// the file is closed all the same and what was written stays.
TEST(WriteWholeBook, AWriteErrorGivesFalse) {
  const std::vector<uint8_t> block = Numbered(20).Build();
  for (const FullDisk& c : kFullDisks) {
    SCOPED_TRACE(c.name);
    platform::HeadlessOutputFiles files;
    files.room = c.room;
    files.buffer = c.buffer;
    std::unique_ptr<platform::OutputFile> out = files.Create("full.txt");
    EXPECT_FALSE(output::WriteWholeBook(manuscript::Open(block), *out));
    EXPECT_EQ(files.OpenCount(), 0);
    EXPECT_EQ(files.files.at("full.txt"), c.kept);
  }
}

TEST(FileLineText, MapsTheMarksOfALine) {
  EXPECT_EQ(output::FileLineText("\x03u\x04\x06"
                                 "b\x05\x10i\x11"),
            "<u><b><i>");
  EXPECT_EQ(output::FileLineText("~a\x0C"
                                 "b~"),
            "a b");
  EXPECT_EQ(output::FileLineText("\xDA\xC4\xBF [Xprog]"), "\xDA\xC4\xBF [Xprog]");
}

}  // namespace
