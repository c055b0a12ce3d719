// The commands on real files: what they write, what they refuse, and that a
// failed run leaves nothing behind.
#include "makebook/cli/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "makebook/image/binder.h"
#include "makebook/image/image.h"
#include "makebook/source/diagnostics.h"
#include "test_helpers.h"

namespace {

namespace fs = std::filesystem;
using makebook::Command;
using makebook::Options;
using makebook_test::ReadText;
using makebook_test::WriteText;

constexpr size_t kBlock = 101458;
// Everything that follows the path in the refusal, line feed included. Bind, extract and check
// share it, so one changed word in the message breaks the tests of all three.
const std::string kNoBook =
    ": error: is neither a bare block (101,458 bytes) nor a book program: it holds no book block "
    "marker, and it does not begin with \"MZ\" as a book program for DOS does\n";

// GoogleTest builds a new fixture for each test, so files made in one test are not seen by the
// next. Within a test the folder keeps what earlier runs wrote, which lets one run take the output
// of another as its input.
class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(dir_ / "book.src", ".title Test\nHello, world.\n");
    // The fault stands on the second line at column 10, after the nine characters of ".colours "
    // with its blank. The expected ":2:10:" in the tests below depends on this exact text.
    WriteText(dir_ / "bad.src", "fine\n.colours 20\n");
    // A fake viewer: code bytes, the marker, a block, more bytes.
    viewer_ = std::string(3000, '\x90') + std::string(makebook::kBlockMarker) +
              std::string(kBlock, '\xAA') + std::string(700, '\xC3');
    // The whole viewer also stays in memory, so that a test can compare the bytes around a bound
    // block with those of the template.
    WriteText(dir_ / "viewer", viewer_);
    // The mode is set outright because a newly written file gets whatever the umask leaves, and
    // the build test expects exactly 0755 on the copy.
    fs::permissions(dir_ / "viewer", fs::perms(0755));
  }

  // Runs one command in process and returns its exit status. File names are taken relative to the
  // test folder. Both streams are emptied first, so out_ and err_ hold the text of the latest run
  // only and must be checked before the next call.
  int Run(Command command, const std::string& input, const std::string& output = "",
          const std::string& viewer = "", bool force = false) {
    out_.str("");
    err_.str("");
    Options options;
    options.command = command;
    // An empty name stays empty instead of being joined to the folder, so the command sees an
    // option that was not given.
    options.input = input.empty() ? "" : dir_ / input;
    options.output = output.empty() ? "" : dir_ / output;
    options.viewer = viewer.empty() ? "" : dir_ / viewer;
    options.force = force;
    return makebook::RunCommand(options, out_, err_);
  }

  makebook_test::TempDir dir_;
  std::string viewer_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(CommandsTest, ImageWritesTheCompiledBlock) {
  EXPECT_EQ(Run(Command::kImage, "book.src", "book.img"), 0) << err_.str();
  // The expected bytes come from the compiler itself. The test therefore proves that the command
  // writes the block unchanged, not that the block is right.
  const std::vector<uint8_t> expected = makebook::CompileBook(ReadText(dir_ / "book.src")).block;
  EXPECT_EQ(ReadText(dir_ / "book.img"), std::string(expected.begin(), expected.end()));
  EXPECT_EQ(out_.str(),
            "makebook: wrote " + (dir_ / "book.img") + " (1 line, 10 of 64,512 text bytes)\n");
  // Comparing the full list, in order, also catches a stray temporary file. A file added to SetUp
  // has to be added here as well.
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"bad.src", "book.img", "book.src", "viewer"}));
}

TEST_F(CommandsTest, FailedRunsLeaveNothingBehindAndKeepOldFiles) {
  // The old output exists before the first case, so a command that opened or truncated it before
  // finding the error would be noticed.
  WriteText(dir_ / "old.img", "the old contents");
  fs::create_directory(dir_.path() / "folder");
  // Each error is the whole text expected on the error stream, not a part of it. The paths are
  // built from dir_, which is why the table stands inside the test.
  const struct {
    const char* name;
    Command command;
    std::string input;
    std::string output;
    std::string viewer;
    std::string error;
  } cases[] = {
      {"source with an error", Command::kImage, "bad.src", "old.img", "",
       dir_ / "bad.src" + ":2:10: error: .colours takes a number from 0 to 18, not \"20\"\n"},
      {"missing source", Command::kImage, "none.src", "old.img", "",
       dir_ / "none.src" + ": error: cannot read it: No such file or directory\n"},
      {"output is a folder", Command::kImage, "book.src", "folder", "",
       dir_ / "folder" + ": error: cannot write it: Is a directory\n"},
      {"output in a missing folder", Command::kImage, "book.src", "nowhere/x.img", "",
       dir_ / "nowhere/x.img" + ": error: cannot write it: No such file or directory\n"},
      {"build with a bad source", Command::kBuild, "bad.src", "old.img", "viewer",
       dir_ / "bad.src" + ":2:10: error: .colours takes a number from 0 to 18, not \"20\"\n"},
      {"build with a template without marker", Command::kBuild, "book.src", "old.img", "book.src",
       dir_ / "book.src" + ": error: cannot serve as the viewer to copy: it holds no book block "
                           "marker\n"},
      {"bind a file that is no block", Command::kBind, "book.src", "old.img", "viewer",
       dir_ / "book.src" + kNoBook},
      {"extract from a file that is no program", Command::kExtract, "book.src", "old.img", "",
       dir_ / "book.src" + kNoBook},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, so a leftover file is charged to the case that made it and not to
    // those after it.
    const std::vector<std::string> before = dir_.Files();
    EXPECT_EQ(Run(c.command, c.input, c.output, c.viewer), 1);
    EXPECT_EQ(err_.str(), c.error);
    EXPECT_EQ(dir_.Files(), before);  // no temporary file is left
    EXPECT_EQ(ReadText(dir_ / "old.img"), "the old contents");
    // A temporary file placed inside the folder given as output would show up here.
    EXPECT_TRUE(fs::is_empty(dir_.path() / "folder"));
  }
}

// Escape sequences and bells in a source, or in the names of the files,
// reach the terminal as <U+XXXX>, never as the bytes themselves.
TEST_F(CommandsTest, NothingInASourceOrANameActsOnTheTerminal) {
  // Some literals are split because a hex escape takes every hex digit that follows: "\x07b" would
  // be read as a single escape, while "\x07" "b" gives the bell and then a letter.
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } texts[] = {
      {"an escape sequence",
       "a\x1b]0;title\x07"
       "b",
       "a<U+001B>]0;title<U+0007>b"},
      {"a tab and DEL", "\t\x7f", "<U+0009><U+007F>"},
      {"CSI of the C1 controls, in UTF-8",
       "x\xC2\x9B"
       "2J",
       "x<U+009B>2J"},
      {"letters and a no-break space stay", "caf\xC3\xA9\xC2\xA0", "caf\xC3\xA9\xC2\xA0"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(makebook::Shown(t.text), t.shown);
  }
  // The file really bears the escape byte in its name, so the path printed before each error is
  // put to the test along with the quoted source text.
  const std::string name = "a\x1b[2Jname.src";
  WriteText(dir_ / name,
            ".output \x1b]0;owned\x07"
            "both\n.frob\x1b[31m\ntext\n");
  EXPECT_EQ(Run(Command::kImage, name, "out\x1b[5m.img"), 1);
  const std::string shown_name = dir_ / "a<U+001B>[2Jname.src";
  EXPECT_EQ(
      err_.str(),
      shown_name +
          ":1:9: error: .output takes none, print, file or both, not "
          "\"<U+001B>]0;owned<U+0007>both\"\n" +
          shown_name +
          ":2:1: error: unknown directive \".frob<U+001B>[31m\" (write \"..\" to start a text "
          "line with \".\")\n");
}

TEST_F(CommandsTest, BuildBindsIntoACopyOfTheViewer) {
  EXPECT_EQ(Run(Command::kBuild, "book.src", "book", "viewer"), 0) << err_.str();
  const std::string program = ReadText(dir_ / "book");
  // An assertion that ends the test, since substr throws when its start lies beyond the end of a
  // program that came out too short.
  ASSERT_EQ(program.size(), viewer_.size());
  const std::vector<uint8_t> block = makebook::CompileBook(ReadText(dir_ / "book.src")).block;
  // The block starts at 3,022: 3,000 code bytes and then the marker of 22. It ends at 3,022 +
  // 101,458 = 104,480, and the last 700 bytes must be the viewer's own.
  EXPECT_EQ(program.substr(3022, kBlock), std::string(block.begin(), block.end()));
  EXPECT_EQ(program.substr(0, 3022), viewer_.substr(0, 3022));
  EXPECT_EQ(program.substr(3022 + kBlock), viewer_.substr(3022 + kBlock));
  EXPECT_EQ(fs::status(dir_.path() / "book").permissions() & fs::perms::mask, fs::perms(0755));

  // Extract gives the block back; binding it again gives the same program.
  EXPECT_EQ(Run(Command::kExtract, "book", "back.img"), 0) << err_.str();
  EXPECT_EQ(ReadText(dir_ / "back.img"), std::string(block.begin(), block.end()));
  EXPECT_EQ(Run(Command::kBind, "back.img", "again", "viewer"), 0) << err_.str();
  EXPECT_EQ(ReadText(dir_ / "again"), program);
  // A book program serves as a template too.
  EXPECT_EQ(Run(Command::kBind, "back.img", "third", "book"), 0) << err_.str();
  // The template already held a block here, so equality shows that the block is replaced in place
  // and nothing is appended.
  EXPECT_EQ(ReadText(dir_ / "third"), program);
}

TEST_F(CommandsTest, ProgramModeFollowsTheTemplateAndCanRun) {
  fs::permissions(dir_.path() / "viewer", fs::perms(0640));
  EXPECT_EQ(Run(Command::kBuild, "book.src", "book", "viewer"), 0) << err_.str();
  // Execute permission is added where the template grants read: 6 becomes 7 for the owner, 4
  // becomes 5 for the group, and 0 stays 0 for others.
  EXPECT_EQ(fs::status(dir_.path() / "book").permissions() & fs::perms::mask, fs::perms(0750));
}

TEST_F(CommandsTest, BrokenBlocksAreRefusedUnlessForced) {
  std::vector<uint8_t> block = makebook::CompileBook("line\n").block;
  // 0xFC00 is 64,512, the text capacity that the reports name, and the field's offset is counted
  // from there. The book has one line, so clearing this one byte is enough to make the count 0.
  block[0xFC00 + 0x09A6] = 0;  // LineCount 0
  WriteText(dir_ / "broken.img", std::string(block.begin(), block.end()));
  EXPECT_EQ(Run(Command::kBind, "broken.img", "prog", "viewer"), 1);
  EXPECT_EQ(err_.str(), dir_ / "broken.img" +
                            ": error: the block breaks an invariant: LineCount: is 0; a book has "
                            "at least one line\n"
                            "makebook: nothing written; --force binds a block that breaks an "
                            "invariant\n");
  EXPECT_FALSE(fs::exists(dir_.path() / "prog"));

  // The same finding turns into a warning with status 0, and the closing "nothing written" line is
  // gone.
  EXPECT_EQ(Run(Command::kBind, "broken.img", "prog", "viewer", true), 0);
  EXPECT_EQ(err_.str(), dir_ / "broken.img" +
                            ": warning: the block breaks an invariant: LineCount: is 0; a book "
                            "has at least one line\n");
  // Forcing binds the block as it is: the zeroed count is not repaired on the way.
  EXPECT_EQ(ReadText(dir_ / "prog").substr(3022, kBlock), std::string(block.begin(), block.end()));
}

TEST_F(CommandsTest, CheckReportsBareBlocksAndPrograms) {
  ASSERT_EQ(Run(Command::kBuild, "book.src", "book", "viewer"), 0) << err_.str();
  ASSERT_EQ(Run(Command::kImage, "book.src", "book.img"), 0) << err_.str();
  // One report serves both forms of the book, as only the first line, which names the file and its
  // kind, may differ.
  const std::string report =
      "lines: 1\n"
      "text bytes: 10 of 64,512\n"
      "sections: 0\n"
      "title: \"Test\"\n"
      "menu titles: 0\n"
      "information lines: 0\n"
      "margin: 0\n"
      "colours: 0\n"
      "menu style: 1\n"
      "output permission: 3 (print and file)\n"
      "invariants: all hold\n";
  EXPECT_EQ(Run(Command::kCheck, "book.img"), 0);
  EXPECT_EQ(out_.str(), dir_ / "book.img" + ": bare block\n" + report);
  EXPECT_EQ(Run(Command::kCheck, "book"), 0);
  EXPECT_EQ(out_.str(), dir_ / "book" + ": book program, block at byte 3,022\n" + report);
  EXPECT_EQ(Run(Command::kCheck, "book.src"), 1);
  EXPECT_EQ(err_.str(), dir_ / "book.src" + kNoBook);
}

TEST_F(CommandsTest, CheckListsEveryBrokenInvariant) {
  std::vector<uint8_t> block = makebook::CompileBook(".section A\nx\n.section B\ny\n").block;
  // Although the count says 4, only three titles are read. This one byte thus yields four
  // findings, the count and three lengths, and the section entry below makes the fifth.
  block[0xFC00 + 0x0022] = 4;      // MenuTitleCount above 3
  block[0xFC00 + 0x8CE7 + 4] = 9;  // SectionTable entry 2: line 9 of 2
  WriteText(dir_ / "broken.img", std::string(block.begin(), block.end()));
  // A block with broken invariants gives status 1, yet the findings go to the output stream as
  // part of the report.
  EXPECT_EQ(Run(Command::kCheck, "broken.img"), 1);
  const std::string out = out_.str();
  // The three menu titles read have the filler 0x49 (73) as their length.
  EXPECT_TRUE(
      out.ends_with("invariants: 5 broken\n"
                    "  SectionTable entry 2: line 9 lies outside the lines 1 to 2\n"
                    "  MenuTitleCount: is 4, above 3\n"
                    "  MenuTitles entry 1: length 73 exceeds its room of 40\n"
                    "  MenuTitles entry 2: length 73 exceeds its room of 40\n"
                    "  MenuTitles entry 3: length 73 exceeds its room of 40\n"))
      << out;
  EXPECT_NE(out.find("sections: 2\n  1. \"A\", from line 1\n  2. \"B\", from line 9\n"),
            std::string::npos)
      << out;
}

}  // namespace
