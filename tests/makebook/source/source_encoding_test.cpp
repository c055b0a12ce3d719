// Book sources in code page 437 bytes (--cp437): read, written, and the
// characters that cannot be written that way.
#include "makebook/source/source_encoding.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "makebook/cli/commands.h"
#include "makebook/image/image.h"
#include "test_helpers.h"

namespace {

using makebook::Cp437SourceToUtf8;
using makebook::Utf8SourceToCp437;
using makebook_test::ReadText;
using makebook_test::WriteText;

// Converts book sources between code page 437 bytes and UTF-8 and checks both directions, first
// through the two functions and then through the commands. Reading turns bytes into their glyphs
// but leaves control bytes as they are. Writing reverses this, and reports the characters that
// have no usable byte with their line and column. The last test sends one book through image and
// source, and compares the results with the same book in UTF-8.
TEST(SourceEncodingTest, ControlBytesStayControlsAndTheRestAreTheirGlyphs) {
  const struct {
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"Caf\x82 \xC9\xCD\xBB", "Café ╔═╗"},
      {"a\tb\r\nc\n", "a\tb\r\nc\n"},
      {std::string("\x01\x00\x7F\x0C", 4), std::string("\x01\x00\x7F\x0C", 4)},
      {"end\n\x1A", "end\n"},        // the DOS end-of-file mark
      {"\x1A mid\n", "\x1A mid\n"},  // kept anywhere else
      {"\xE1\xE6\xFF", "ßµ\xC2\xA0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Cp437SourceToUtf8(c.cp437), c.utf8);
  }
}

TEST(SourceEncodingTest, EveryByteComesBack) {
  // The counter is an int because a byte-sized one would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 0; b < 256; ++b) {
    if (b == 0x1A) continue;  // dropped at the end of a file
    SCOPED_TRACE(b);
    // Each byte is a whole source by itself, so 0x1A would be the last byte and be dropped as the
    // end-of-file mark.
    const std::string byte(1, static_cast<char>(b));
    const makebook::Cp437Source back = Utf8SourceToCp437(Cp437SourceToUtf8(byte));
    EXPECT_TRUE(back.errors.empty());
    EXPECT_EQ(back.bytes, byte);
  }
}

TEST(SourceEncodingTest, CharactersThatCannotBeBytesAreErrorsAtTheirPlace) {
  // Columns count characters: the first glyph is at column 2 and the second at column 5, although
  // each takes three bytes in UTF-8. Reading goes on after an error, so all three lines are
  // reported.
  const makebook::Cp437Source out = Utf8SourceToCp437("a◙b ♪\n€\n\xFF");
  EXPECT_EQ(makebook_test::Messages(out.errors),
            (std::vector<std::string>{
                "book:1:2: error: cannot be written in code page 437 bytes: \"◙\" is the byte of "
                "a line end there",
                "book:1:5: error: cannot be written in code page 437 bytes: \"♪\" is the byte of "
                "a line end there",
                "book:2:1: error: cannot be written in code page 437 bytes: \"€\" has no code in "
                "code page 437",
                "book:3:1: error: cannot be written in code page 437 bytes: the text is not UTF-8 "
                "here",
            }));
  // One error is enough to leave the result empty, even though "a" and "b" could have been
  // written.
  EXPECT_EQ(out.bytes, "");
}

// image --cp437 reads what source --cp437 wrote, and both agree with UTF-8.
TEST(SourceEncodingTest, CommandsReadAndWriteCodePage437Sources) {
  makebook_test::TempDir dir;
  const std::string utf8 =
      ".title Caf\xC3\xA9\n.section \xE2\x95\x94\xE2\x95\x90\n\xC3\xA9t\xC3\xA9\n";
  const std::string cp437 = ".title Caf\x82\n.section \xC9\xCD\n\x82t\x82\n";
  WriteText(dir / "old.book", cp437);
  std::ostringstream out;
  std::ostringstream err;
  makebook::Options image;
  image.command = makebook::Command::kImage;
  image.input = dir / "old.book";
  image.output = dir / "old.img";
  image.cp437 = true;
  ASSERT_EQ(makebook::RunCommand(image, out, err), 0) << err.str();
  // The expected block comes from the UTF-8 text, so equality shows that the code page 437 file
  // gave the very same book.
  const std::vector<uint8_t> expected = makebook::CompileBook(utf8).block;
  EXPECT_EQ(ReadText(dir / "old.img"), std::string(expected.begin(), expected.end()));

  // Copying the options keeps cp437 set, so the first source run writes code page 437 bytes.
  makebook::Options source = image;
  source.command = makebook::Command::kSource;
  source.input = dir / "old.img";
  source.output = dir / "back.book";
  ASSERT_EQ(makebook::RunCommand(source, out, err), 0) << err.str();
  EXPECT_EQ(ReadText(dir / "back.book"), cp437);
  // The same block is written out again over back.book, now in UTF-8: the encoding belongs to the
  // source file and not to the block.
  source.cp437 = false;
  ASSERT_EQ(makebook::RunCommand(source, out, err), 0) << err.str();
  EXPECT_EQ(ReadText(dir / "back.book"), utf8);
}

}  // namespace
