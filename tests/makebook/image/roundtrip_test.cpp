// The round trip: a book of every construct, compiled and read back through
// the viewer's decoder, gives the text of every source line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "makebook/image/image.h"
#include "makebook/source/source.h"
#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"
#include "test_helpers.h"

namespace {

// Compiles every_construct.book and compares what the viewer's decoder reads from the block with
// what the parser made of the source. SetUp keeps both sides: parsed_ holds the expected lines and
// sections, and book_ is the compiled block opened for decoding. The tests then walk all lines,
// check some against text written by hand, and make sure that the source really holds the
// constructs the format has. Stored lines are numbered from 1 on the decoder's side and from 0 in
// parsed_, hence the many "- 1" indexes.
class RoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ =
        makebook_test::ReadText(makebook_test::SourcePath("tests/makebook/every_construct.book"));
    // An empty source would compile without exercising anything, so a missing file stops the test
    // here.
    ASSERT_FALSE(source_.empty()) << "every_construct.book not found; BOOK_SOURCE_DIR unset?";
    parsed_ = makebook::ParseBook(source_);
    const makebook::Compilation compiled = makebook::CompileBook(source_);
    block_ = compiled.block;
    ASSERT_EQ(block_.size(), 101458u);
    book_ = manuscript::Open(block_);
  }

  // The stored line made from a source line.
  const makebook::StoredLine* FromSourceLine(int source_line) const {
    // A linear search by source line. The pointer leads into parsed_.book.lines, so it holds only
    // while that vector is unchanged.
    for (const auto& line : parsed_.book.lines) {
      if (line.source_line == source_line) return &line;
    }
    // Directives and comments store no line, so their source lines end up here.
    return nullptr;
  }
  // The distance from the start of the vector is the index, and adding 1 gives the decoder's
  // number: the first stored line is 1. That leaves 0 free to mean that the source line stored
  // nothing.
  int LineNumberOf(int source_line) const {
    const makebook::StoredLine* line = FromSourceLine(source_line);
    return line ? static_cast<int>(line - parsed_.book.lines.data()) + 1 : 0;
  }

  std::string source_;
  makebook::ParsedBook parsed_;
  std::vector<uint8_t> block_;
  manuscript::Manuscript book_;
};

TEST_F(RoundTripTest, EveryLineReadsBackAsItsSourceText) {
  const auto& lines = parsed_.book.lines;
  // The counts must agree before the loop, which asks the decoder for each number up to
  // lines.size().
  ASSERT_EQ(manuscript::LineCount(book_), lines.size());
  for (size_t k = 1; k <= lines.size(); ++k) {
    const std::string& text = lines[k - 1].text;
    SCOPED_TRACE("source line " + std::to_string(lines[k - 1].source_line));
    // The decoder gives at most 255 characters of a line, so the expected text is cut to match.
    // The last argument, true, keeps the emphasis codes.
    EXPECT_EQ(manuscript::LineText(book_, static_cast<uint16_t>(k), true), text.substr(0, 255));
    // The cut comes before the codes are removed, so they count towards the 255: a long line with
    // two codes among its first 255 bytes reads back as 253 characters.
    std::string plain = text.substr(0, 255);
    std::erase_if(plain,
                  [](char c) { return manuscript::IsEmphasisCode(static_cast<uint8_t>(c)); });
    EXPECT_EQ(manuscript::LineText(book_, static_cast<uint16_t>(k), false), plain);
  }
}

// The decoded text of some lines, written out by hand.
TEST_F(RoundTripTest, KnownLines) {
  const struct {
    // A line number in every_construct.book, so adding or removing a line there shifts the numbers
    // of the cases below it.
    int source_line;
    // Some literals are split after a hex escape because a following letter from a to f would be
    // read as part of it: "\x06" "bold" must not become \x06b.
    std::string text;
  } cases[] = {
      {15, "This is a plain line: the words will be compressed with the fragment dictionary."},
      {17, ""},
      {21,
       "Some \x06"
       "bold\x05, some \x10italic\x11 and some \x03underlined\x04 text."},
      {24, "A        tab, and        another tab."},
      {26, "A form feed \x0C in a line, and {braces}."},
      {28, "~"},
      {30, "-C-This line is shown on screen only, and never printed."},
      {31, "[X:viewer.exe picture.pcx]Press X to see the picture of the house."},
      {36, ".title is a text line that begins with a dot."},
      {37, "..two dots begin this line."},
      {40,
       "Caf\x82 cr\x8Ame, na\x8Bve fa\x87"
       "ade: these characters make the line raw."},
      {45, std::string(80, '\xCD')},
      {46, "\xB0\xB0\xB0\xB1\xB1\xB1\xB1\xB1\xDB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("source line " + std::to_string(c.source_line));
    const int k = LineNumberOf(c.source_line);
    // Stops at a source line that stored nothing, since 0 is no line number to decode.
    ASSERT_GT(k, 0);
    EXPECT_EQ(manuscript::LineText(book_, static_cast<uint16_t>(k), true), c.text);
  }
}

// The book really holds every kind of stored line the format has.
TEST_F(RoundTripTest, TheBookCoversEveryConstruct) {
  const auto& lines = parsed_.book.lines;
  const auto any = [&](auto predicate) {
    return std::any_of(lines.begin(), lines.end(), predicate);
  };
  // stored is never empty, because even an empty line keeps its closing 0x0D. The cast matters
  // where char is signed: a byte such as 0x84 would be negative and fail the test for 0x7F and
  // above.
  const auto first = [](const makebook::StoredLine& l) {
    return static_cast<uint8_t>(l.stored[0]);
  };
  const auto holds = [](const makebook::StoredLine& l, char c) {
    return l.stored.find(c) != std::string::npos;
  };
  EXPECT_TRUE(any([&](const auto& l) { return first(l) == 0x01; })) << "raw line";
  EXPECT_TRUE(any([&](const auto& l) { return first(l) == 0x1B; })) << "coloured drawing line";
  EXPECT_TRUE(any([&](const auto& l) { return first(l) == 0x00; })) << "plain drawing line";
  EXPECT_TRUE(any([&](const auto& l) { return first(l) != 0x01 && first(l) >= 0x7F; }))
      << "text line compressed from its first byte";
  // Looks for each code in text lines alone: the test on the first byte leaves out raw lines
  // (0x01) and both kinds of drawing line (0x00 and 0x1B).
  for (char code : {'\x03', '\x04', '\x05', '\x06', '\x10', '\x11', '\x09', '\x0C', '~'}) {
    EXPECT_TRUE(any([&](const auto& l) {
      return first(l) > 0x01 && first(l) != 0x1B && holds(l, code);
    })) << "text line with code "
        << static_cast<int>(code);
  }
  // The literal is split because "\03" would be a single octal escape, and the length 3 is given
  // because the string starts with zero bytes.
  EXPECT_TRUE(any([&](const auto& l) {
    return l.stored.find(std::string("\0\0"
                                     "3",
                                     3)) != std::string::npos;
  })) << "escaped 0x0D";
  EXPECT_TRUE(any([&](const auto& l) {
    return l.stored.find(std::string("\0\0"
                                     "0",
                                     3)) != std::string::npos;
  })) << "escaped 0x00";
  // Without such a line the cut at 255 in EveryLineReadsBackAsItsSourceText would go untested.
  EXPECT_TRUE(any([](const auto& l) { return l.text.size() > 255; })) << "line over 255";
  EXPECT_TRUE(any([](const auto& l) { return l.stored.starts_with("-C-"); }));
  EXPECT_TRUE(any([](const auto& l) { return l.stored.starts_with("[X"); }));
}

TEST_F(RoundTripTest, SectionsAndFields) {
  const auto& sections = parsed_.book.sections;
  ASSERT_EQ(manuscript::SectionCount(book_), sections.size());
  ASSERT_EQ(manuscript::SectionNameCount(book_), sections.size());
  for (size_t i = 1; i <= sections.size(); ++i) {
    SCOPED_TRACE(sections[i - 1].name.text);
    const uint16_t first = manuscript::SectionStart(book_, static_cast<int>(i));
    // The section starts at the first stored line after its directive.
    EXPECT_GT(parsed_.book.lines[first - 1].source_line, sections[i - 1].name.source_line);
    if (first > 1) {
      EXPECT_LT(parsed_.book.lines[first - 2].source_line, sections[i - 1].name.source_line);
    }
    EXPECT_EQ(manuscript::SectionName(book_, static_cast<int>(i)), sections[i - 1].name.text);
  }
  // Written by hand, so that an error shared by the parser and the expected value above still
  // shows.
  EXPECT_EQ(manuscript::SectionName(book_, 6),
            "\x9An\x8B"
            "c\x94"
            "d\x82 section name");
  EXPECT_EQ(manuscript::RunningTitle(book_), "Every Construct");
  EXPECT_EQ(manuscript::MenuTitleCount(book_), 2);
  EXPECT_EQ(manuscript::MenuStyle(book_), 23);
  EXPECT_EQ(manuscript::ColourScheme(book_), 4);
  EXPECT_EQ(manuscript::LeftMargin(book_), 5);
  // 1 is the value that ".output print" sets.
  EXPECT_EQ(manuscript::OutputPermission(book_), 1);
  EXPECT_EQ(manuscript::InfoLineCount(book_), 3);
  EXPECT_EQ(manuscript::InfoLine(book_, 3), "  Indented information, \x01 and \xB0\xB1\xB2.");
  // Validate takes the raw block, not the opened book, and an empty result means that no invariant
  // is broken.
  EXPECT_TRUE(manuscript::Validate(block_).empty());
}

}  // namespace
