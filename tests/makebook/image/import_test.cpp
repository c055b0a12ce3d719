// Book programs made for DOS: an MZ executable with the block at byte
// 0x5720. The tests build such files themselves: an MZ header, filler, the
// block, and the rest of a program after it.
#include "makebook/image/import.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "makebook/cli/commands.h"
#include "makebook/image/binder.h"
#include "makebook/image/image.h"
#include "test_helpers.h"

namespace {

using makebook::Command;
using makebook_test::ReadText;
using makebook_test::WriteText;
using Bytes = std::vector<uint8_t>;

// Builds DOS book programs in a temporary directory and checks how the importer finds, describes
// and rejects the block inside them. The fixture compiles a small book, wraps it with DosProgram
// and writes a stand-alone viewer beside it. Run then drives a whole command through RunCommand,
// so the tests judge exit codes, message text and written files. One test calls FindBook directly
// instead. Damaged and cut-off files are made from the same block, so each differs from the good
// one in a known place.
constexpr size_t kDosOffset = 0x5720;
// With kDosOffset this sets the smallest DOS book program: 22,304 + 101,458 = 123,762 bytes.
constexpr size_t kBlock = 101458;

// Turns the block into a string so that it compares directly with what ReadText returns.
std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A DOS program of the given size with the block at 0x5720 (as much of it
// as fits).
std::string DosProgram(const Bytes& block, size_t size, std::string signature = "MZ") {
  // The explicit length of 8 is needed because the literal holds zero bytes; without it the string
  // would end after \xF2.
  std::string file = signature + std::string("\x90\x01\xF2\x00\x00\x00\x20\x00", 8);
  file.resize(kDosOffset, '\xCC');
  file += Text(block);
  // A size below kDosOffset + kBlock cuts the end off the block, and a larger one adds filler
  // after it. This one call therefore makes both the truncated and the oversized programs.
  file.resize(size, '\xC3');
  return file;
}

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ =
        makebook::CompileBook(".title Old Book\n.section One\nfirst\n.section Two\nsecond\n").block;
    // A fatal failure here also keeps the test body from running, so no test works on a block of
    // the wrong size.
    ASSERT_EQ(book_.size(), kBlock);
    // The 4,000 bytes after the block mean that a reader has to stop by the block's length, not at
    // the end of the file.
    WriteText(dir_ / "OLDBOOK.EXE", DosProgram(book_, kDosOffset + kBlock + 4000));
    // The marker starts at byte 500 and the 'b' bytes after it hold the place that binding fills
    // with a real block.
    const std::string viewer = std::string(500, 'v') + std::string(makebook::kBlockMarker) +
                               std::string(kBlock, 'b') + std::string(300, 'v');
    WriteText(dir_ / "viewer", viewer);
  }

  // Both streams are emptied first, so they hold the output of the latest run alone. An empty
  // output name stays empty and is not joined to the directory.
  int Run(Command command, const std::string& input, const std::string& output = "",
          bool force = false) {
    out_.str("");
    err_.str("");
    makebook::Options o;
    o.command = command;
    o.input = dir_ / input;
    o.output = output.empty() ? "" : dir_ / output;
    o.viewer = dir_ / "viewer";
    o.force = force;
    return makebook::RunCommand(o, out_, err_);
  }

  makebook_test::TempDir dir_;
  Bytes book_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(ImportTest, TheBlockOfADosProgramIsFoundAtItsByte) {
  for (const char* signature : {"MZ", "ZM"}) {
    SCOPED_TRACE(signature);
    // The file ends with the block's last byte, the shortest form that still holds a whole book.
    const std::string file = DosProgram(book_, kDosOffset + kBlock, signature);
    const Bytes bytes(file.begin(), file.end());
    const makebook::BookFile found = makebook::FindBook(bytes);
    EXPECT_EQ(found.error, "");
    EXPECT_EQ(found.kind, makebook::BookFileKind::kDosBookProgram);
    EXPECT_EQ(found.offset, kDosOffset);
    EXPECT_EQ(makebook::DescribeBookFile(found), "book program for DOS, block at byte 22,304");
    // The form of std::equal with four iterators compares the lengths too, so a block that is too
    // short or too long fails.
    EXPECT_TRUE(std::equal(found.block.begin(), found.block.end(), book_.begin(), book_.end()));
  }
}

TEST_F(ImportTest, EveryCommandThatReadsABlockTakesADosProgram) {
  EXPECT_EQ(Run(Command::kCheck, "OLDBOOK.EXE"), 0) << err_.str();
  EXPECT_TRUE(out_.str().starts_with(dir_ / "OLDBOOK.EXE" +
                                     ": book program for DOS, block at byte 22,304\nlines: 2\n"))
      << out_.str();

  EXPECT_EQ(Run(Command::kExtract, "OLDBOOK.EXE", "old.img"), 0) << err_.str();
  EXPECT_EQ(ReadText(dir_ / "old.img"), Text(book_));

  EXPECT_EQ(Run(Command::kBind, "OLDBOOK.EXE", "oldbook"), 0) << err_.str();
  // The block lands at byte 522: 500 bytes of viewer filler and then the 22 bytes of the marker.
  EXPECT_EQ(ReadText(dir_ / "oldbook").substr(522, kBlock), Text(book_));

  EXPECT_EQ(Run(Command::kSource, "OLDBOOK.EXE", "old.book"), 0) << err_.str();
  EXPECT_EQ(ReadText(dir_ / "old.book"),
            ".title Old Book\n.section One\nfirst\n.section Two\nsecond\n");
}

// What was looked for and what was found, and nothing written.
TEST_F(ImportTest, FilesThatHoldNoBookAreToldApart) {
  Bytes damaged = book_;
  // Entry 2 starts 2 * 2 bytes into the index and the + 1 reaches its high byte. The low byte
  // stays 0x05, so the entry reads 0xFF05 = 65285, above the last text offset, 64511.
  damaged[0xFC00 + 0x09A6 + 2 * 2 + 1] = 0xFF;  // LineIndex entry 2 past the text
  WriteText(dir_ / "TRUNC.EXE", DosProgram(book_, kDosOffset + kBlock - 1));
  WriteText(dir_ / "DAMAGED.EXE", DosProgram(damaged, kDosOffset + kBlock + 10));
  // At 200,000 bytes the file is longer than a DOS book program has to be, so it is refused for
  // its content and not for its size.
  WriteText(dir_ / "text.txt", std::string(200000, 't'));
  const std::string truncated =
      ": error: is a DOS program (it begins with \"MZ\") of 123,761 bytes, too short for a book: a "
      "book program for DOS holds its block of 101,458 bytes at byte 22,304, so it is at least "
      "123,762 bytes long\n";
  const std::string broken =
      ": error: the block of the DOS program, at byte 22,304, breaks an invariant: LineIndex entry "
      "2: offset 65285 lies outside the text (0 to 64511)\n";
  const std::string none =
      ": error: is neither a bare block (101,458 bytes) nor a book program: it holds no book "
      "block marker, and it does not begin with \"MZ\" as a book program for DOS does\n";
  const struct {
    Command command;
    std::string file;
    std::string error;
  } cases[] = {
      {Command::kExtract, "TRUNC.EXE", truncated},
      {Command::kSource, "TRUNC.EXE", truncated},
      {Command::kBind, "TRUNC.EXE", truncated},
      {Command::kCheck, "TRUNC.EXE", truncated},
      {Command::kExtract, "DAMAGED.EXE",
       broken + "makebook: nothing written; --force takes a block that breaks an invariant\n"},
      {Command::kSource, "DAMAGED.EXE",
       broken + "makebook: nothing written; --force takes a block that breaks an invariant\n"},
      {Command::kBind, "DAMAGED.EXE",
       broken + "makebook: nothing written; --force binds a block that breaks an invariant\n"},
      {Command::kSource, "text.txt", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " " + std::to_string(static_cast<int>(c.command)));
    // Comparing the directory listing before and after the run shows that a refused command leaves
    // no output file behind, not even an empty one.
    const std::vector<std::string> before = dir_.Files();
    EXPECT_EQ(Run(c.command, c.file, c.command == Command::kCheck ? "" : "out"), 1);
    EXPECT_EQ(err_.str(), dir_ / c.file + c.error);
    EXPECT_EQ(dir_.Files(), before);
  }
  // check shows a damaged block and what is wrong with it.
  EXPECT_EQ(Run(Command::kCheck, "DAMAGED.EXE"), 1);
  // check reports the broken invariant on the output stream and still returns 1.
  EXPECT_TRUE(
      out_.str().ends_with("invariants: 1 broken\n  LineIndex entry 2: offset 65285 lies "
                           "outside the text (0 to 64511)\n"))
      << out_.str();
  // With --force the damaged block is taken as it is.
  EXPECT_EQ(Run(Command::kExtract, "DAMAGED.EXE", "damaged.img", true), 0);
  EXPECT_EQ(ReadText(dir_ / "damaged.img"), Text(damaged));
}

}  // namespace
