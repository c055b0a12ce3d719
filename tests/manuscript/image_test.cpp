// The manuscript image: fields at their offsets, the fields changed in
// memory, lines and sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"
#include "support/book_builder.h"

namespace {

namespace layout = manuscript::layout;
using manuscript::LineRange;
using support::BookBuilder;

// Sets fields through the builder, opens the built block and reads the fields back through their
// accessors. Menu titles, info lines, sections and lines count from 1, and names that come in
// pairs differ, so a wrong index shows as the wrong text.
TEST(ImageTest, ReadsEveryFieldAtItsOffset) {
  BookBuilder b;
  b.Title("Running title")
      .MenuTitle("First menu title")
      .MenuTitle("Second")
      .MenuStyle(23)
      .Colours(7)
      .Margin(5)
      .Output(2)
      .Info("info one")
      .Info("info two")
      .Lines(20, "text")
      .Section("Intro", 1)
      .Section("Middle", 10);
  const std::vector<uint8_t> block = b.Build();
  const manuscript::Manuscript m = manuscript::Open(block);

  EXPECT_EQ(manuscript::RunningTitle(m), "Running title");
  EXPECT_EQ(manuscript::MenuTitleCount(m), 2);
  EXPECT_EQ(manuscript::MenuTitle(m, 1), "First menu title");
  EXPECT_EQ(manuscript::MenuTitle(m, 2), "Second");
  EXPECT_EQ(manuscript::MenuStyle(m), 23);
  EXPECT_EQ(manuscript::ColourScheme(m), 7);
  EXPECT_EQ(manuscript::LeftMargin(m), 5);
  EXPECT_EQ(manuscript::OutputPermission(m), 2);
  EXPECT_EQ(manuscript::InfoLineCount(m), 2);
  EXPECT_EQ(manuscript::InfoLine(m, 1), "info one");
  EXPECT_EQ(manuscript::InfoLine(m, 2), "info two");
  EXPECT_EQ(manuscript::LineCount(m), 20);
  EXPECT_EQ(manuscript::SectionNameCount(m), 2);
  EXPECT_EQ(manuscript::SectionName(m, 1), "Intro");
  EXPECT_EQ(manuscript::SectionName(m, 2), "Middle");
  EXPECT_EQ(manuscript::SectionCount(m), 2);
  EXPECT_EQ(manuscript::SectionStart(m, 1), 1);
  EXPECT_EQ(manuscript::SectionStart(m, 2), 10);
  // The builder was told nothing about the dictionary, so this reads its default, which other
  // tests rely on when they store fragment codes without setting the field.
  EXPECT_TRUE(manuscript::DictionaryUsed(m));
  EXPECT_EQ(manuscript::LineStart(m, 1), 0);
  EXPECT_EQ(manuscript::LineStart(m, 2), 5);
  EXPECT_EQ(manuscript::LineStart(m, 20), 95);
}

// The byte at the field's offset is its length. Sixteen characters are stored and the length is
// then poked to 8, so "ijklmnop" stays in the room behind the text and must not be read.
TEST(ImageTest, StringFieldReadsOnlyItsLengthEvenWithLeftoversInItsRoom) {
  const std::vector<uint8_t> block =
      BookBuilder().Title("abcdefghijklmnop").Line("x").PokeTable(layout::kRunningTitle, 8).Build();
  EXPECT_EQ(manuscript::RunningTitle(manuscript::Open(block)), "abcdefgh");
}

TEST(ImageTest, ChangesInMemoryLeaveTheBlockAlone) {
  const std::vector<uint8_t> block =
      BookBuilder().Colours(18).MenuStyle(77).Line("x").Section("Chapter one", 1).Build();
  // A copy taken before the book is opened, for the byte by byte comparison at the end.
  const std::vector<uint8_t> before = block;
  manuscript::Manuscript m = manuscript::Open(block);

  // The accessors give references into the opened book, so an assignment changes the field there.
  manuscript::ColourScheme(m) = 0;
  manuscript::MenuStyle(m) = 1;
  // Eleven characters and 40 spaces make 51, more than a name can hold, so the call also tests the
  // cut.
  manuscript::SetSectionName(m, 1, "Chapter one" + std::string(40, ' '));

  EXPECT_EQ(manuscript::ColourScheme(m), 0);
  EXPECT_EQ(manuscript::MenuStyle(m), 1);
  // The name is cut to 40 characters: the 11 of "Chapter one" and 29 of the spaces. Trailing
  // spaces count as part of the name.
  EXPECT_EQ(manuscript::SectionName(m, 1), "Chapter one" + std::string(29, ' '));
  EXPECT_EQ(manuscript::CurrentSectionName(m, 1), manuscript::SectionName(m, 1));
  EXPECT_EQ(block, before);
}

// A block is taken only at exactly the block size. One byte too few or too many gives the same
// empty book as no bytes.
TEST(ImageTest, BlockOfTheWrongSizeIsABookOfOneEmptyLine) {
  const std::vector<uint8_t> good = BookBuilder().Title("T").Line("hello").Build();
  for (size_t size : {size_t{0}, size_t{1}, layout::kBlockSize - 1, layout::kBlockSize + 1}) {
    SCOPED_TRACE("size " + std::to_string(size));
    std::vector<uint8_t> block = good;
    // A shorter size keeps the front of the good book and the longer one keeps it whole, with 0x0D
    // added. The empty fields below therefore show that nothing is taken from a block of the wrong
    // size.
    block.resize(size, 0x0D);
    manuscript::Manuscript m = manuscript::Open(block);
    EXPECT_EQ(manuscript::LineCount(m), 1);
    EXPECT_EQ(manuscript::LineText(m, 1, true), "");
    EXPECT_EQ(manuscript::KindOfLine(m, 1), manuscript::LineKind::kText);
    EXPECT_EQ(manuscript::RunningTitle(m), "");
    EXPECT_EQ(manuscript::SectionCount(m), 0);
    EXPECT_EQ(manuscript::SectionNameCount(m), 0);
    EXPECT_EQ(manuscript::InfoLineCount(m), 0);
    EXPECT_EQ(manuscript::MenuTitleCount(m), 0);
    EXPECT_EQ(manuscript::OutputPermission(m), 0);
    EXPECT_EQ(manuscript::CurrentSectionRange(m, 1), (LineRange{1, 1}));
  }
}

// The end of a line is found by looking for its line end, not by taking the start of the next line
// from the index.
TEST(ImageTest, LineEndsAtItsFirstLineEnd) {
  BookBuilder b;
  b.Line("first").Line("second").Line("third");
  // Line 2 made to start on line 1's line end: an empty line.
  const std::vector<uint8_t> block = b.PokeTableWord(layout::LineIndexAt(2), 5).Build();
  manuscript::Manuscript m = manuscript::Open(block);
  EXPECT_EQ(manuscript::LineText(m, 1, true), "first");
  // "first" fills offsets 0 to 4 and its line end stands at 5, so reading from 5 stops at once.
  EXPECT_EQ(manuscript::LineText(m, 2, true), "");
  EXPECT_EQ(manuscript::LineText(m, 3, true), "third");
}

// A line number with no index entry still gets an offset, and that offset reads as a line end.
// Decoding such a line therefore ends at once with no check of its own.
TEST(ImageTest, LineNumbersOutsideTheIndexGiveAnOffsetPastTheText) {
  const std::vector<uint8_t> block = BookBuilder().Line("x").Build();
  const manuscript::Manuscript m = manuscript::Open(block);
  for (uint16_t k : {uint16_t{0}, uint16_t{16801}, uint16_t{65535}}) {
    SCOPED_TRACE("line " + std::to_string(k));
    const uint16_t offset = manuscript::LineStart(m, k);
    EXPECT_GE(offset, layout::kTextSize);
    EXPECT_EQ(manuscript::TextByte(m, offset), layout::kLineEnd);
  }
  EXPECT_EQ(manuscript::TextByte(m, layout::kTextSize - 1), ' ');  // filler after the last line
  // The edge lies exactly here: the last offset inside the text gives the stored byte, and the
  // next one gives a line end without reading the block.
  EXPECT_EQ(manuscript::TextByte(m, layout::kTextSize), layout::kLineEnd);
}

// One top line and the section range expected for it. Both ends of the range belong to the
// section.
struct RangeCase {
  uint16_t top_line;
  LineRange expected;
};

// Opens the block once and checks the cases against it. The trace names the top line, since a
// failure is reported here and not in the calling test.
void ExpectRanges(const std::vector<uint8_t>& block, const std::vector<RangeCase>& cases) {
  const manuscript::Manuscript m = manuscript::Open(block);
  for (const RangeCase& c : cases) {
    SCOPED_TRACE("top line " + std::to_string(c.top_line));
    EXPECT_EQ(manuscript::CurrentSectionRange(m, c.top_line), c.expected);
  }
}

// The permission is compared as a whole value, not bit by bit: 3 allows both outputs, but 255,
// which has the same two low bits set, allows neither.
TEST(ImageTest, OutputPermissionAllowsPrintingAndFiles) {
  const struct {
    uint8_t permission;
    bool printing;
    bool files;
  } cases[] = {
      {0, false, false}, {1, true, false},  {2, false, true},
      {3, true, true},   {4, false, false}, {255, false, false},
  };
  for (const auto& c : cases) {
    // Converted to int because a uint8_t would be printed as a character.
    SCOPED_TRACE(int{c.permission});
    const std::vector<uint8_t> block = BookBuilder().Output(c.permission).Line("x").Build();
    const manuscript::Manuscript m = manuscript::Open(block);
    EXPECT_EQ(manuscript::AllowsPrinting(m), c.printing);
    EXPECT_EQ(manuscript::AllowsFileOutput(m), c.files);
  }
}

TEST(ImageTest, MarginTextIsTheMarginInSpacesAtMostARow) {
  // 79, 80 and 81 stand around the limit, and 255 is the largest value the byte can hold. From 80
  // up the result stays at 80 spaces.
  for (const int margin : {0, 1, 5, 79, 80, 81, 255}) {
    SCOPED_TRACE(margin);
    const std::vector<uint8_t> block =
        BookBuilder().Margin(static_cast<uint8_t>(margin)).Line("x").Build();
    EXPECT_EQ(manuscript::MarginTextOf(manuscript::Open(block)),
              std::string(static_cast<size_t>(std::min(margin, 80)), ' '));
  }
}

TEST(SectionTest, RangesOfThreeSections) {
  BookBuilder b;
  b.Lines(400, "l").Section("A", 4).Section("B", 12).Section("C", 123);
  ExpectRanges(b.Build(), {{1, {4, 11}},
                           {4, {4, 11}},
                           {11, {4, 11}},
                           {12, {12, 122}},
                           {122, {12, 122}},
                           {123, {123, 400}},
                           {300, {123, 400}},
                           {400, {123, 400}}});
}

TEST(SectionTest, OneSectionCoversEveryTopLine) {
  BookBuilder b;
  b.Lines(50, "l").Section("Only", 7);
  ExpectRanges(b.Build(), {{1, {7, 50}}, {6, {7, 50}}, {7, {7, 50}}, {50, {7, 50}}});
}

TEST(SectionTest, NoSectionsMeansTheWholeBook) {
  BookBuilder b;
  b.Lines(30, "l");
  ExpectRanges(b.Build(), {{1, {1, 30}}, {15, {1, 30}}, {30, {1, 30}}});
}

// The name changes exactly on a section's first line: 19 still gives "First" and 20 gives
// "Second". Lines before the first section take the first name.
TEST(SectionTest, NamesFollowTheSectionTable) {
  BookBuilder b;
  b.Lines(100, "l").Section("First", 5).Section("Second", 20).Section("Third", 60);
  const std::vector<uint8_t> block = b.Build();
  const manuscript::Manuscript m = manuscript::Open(block);
  const std::vector<std::pair<uint16_t, std::string>> cases = {
      {1, "First"},   {5, "First"},  {19, "First"}, {20, "Second"},
      {59, "Second"}, {60, "Third"}, {100, "Third"}};
  for (const auto& [top, name] : cases) {
    SCOPED_TRACE("top line " + std::to_string(top));
    EXPECT_EQ(manuscript::CurrentSectionName(m, top), name);
  }
}

TEST(SectionTest, NamesCountBySectionNameCountAndRangesBySectionCount) {
  BookBuilder b;
  b.Lines(100, "l").Section("First", 5).Section("Second", 20).Section("Third", 60);
  // One name fewer than sections: the last name covers the rest for names,
  // while ranges still use all three entries.
  const std::vector<uint8_t> block = b.PokeTable(layout::kSectionNameCount, 2).Build();
  const manuscript::Manuscript m = manuscript::Open(block);
  EXPECT_EQ(manuscript::CurrentSectionName(m, 70), "Second");
  EXPECT_EQ(manuscript::CurrentSectionRange(m, 70), (LineRange{60, 100}));

  // The same builder is built again with the name count at 0. There is then no last name to fall
  // back on, and the result is empty.
  const std::vector<uint8_t> unnamed = b.PokeTable(layout::kSectionNameCount, 0).Build();
  EXPECT_EQ(manuscript::CurrentSectionName(manuscript::Open(unnamed), 70), "");
}

}  // namespace
