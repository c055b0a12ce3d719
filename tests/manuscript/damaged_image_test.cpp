// Damaged images: every broken invariant gives a defined result without a
// read outside the block, and Validate names each one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"
#include "support/book_builder.h"

namespace {

namespace layout = manuscript::layout;
using manuscript::LineRange;
using support::BookBuilder;
using Block = std::vector<uint8_t>;

// The offset counts from the start of the tables, as for the layout constants. The index is not
// checked, so the block must still have its full size.
void SetTable(Block& block, size_t table_offset, uint8_t value) {
  block[layout::kTablesOffset + table_offset] = value;
}

// Low byte first, as the tables store words: 60000 is 0xEA60 and is written as 0x60, 0xEA.
void SetTableWord(Block& block, size_t table_offset, uint16_t value) {
  SetTable(block, table_offset, static_cast<uint8_t>(value & 0xFF));
  SetTable(block, table_offset + 1, static_cast<uint8_t>(value >> 8));
}

// 200 lines, three named sections, two menu titles and two info lines.
Block GoodBook() {
  BookBuilder b;
  b.Title("Good book").MenuTitle("Menu one").MenuTitle("Menu two").Info("one").Info("two");
  // Each line carries its own number, so a read from the wrong entry shows in the text.
  for (int k = 1; k <= 200; ++k) b.Line("line " + std::to_string(k));
  b.Section("Start", 1).Section("Middle", 50).Section("End", 100);
  return b.Build();
}

TEST(DamagedImageTest, DefinedResults) {
  const struct {
    const char* name;
    std::function<void(Block&)> damage;
    std::function<void(manuscript::Manuscript&)> check;
  } cases[] = {
      {"line index past the text",
       [](Block& b) { SetTableWord(b, layout::LineIndexAt(3), 0xFFFF); },
       [](manuscript::Manuscript& m) {
         // The bad entry gives an empty line and leaves its neighbour alone.
         EXPECT_EQ(manuscript::LineText(m, 3, true), "");
         EXPECT_EQ(manuscript::LineText(m, 4, true), "line 4");
       }},
      {"line without a line end before the end of the text",
       [](Block& b) {
         SetTableWord(b, layout::LineIndexAt(1), layout::kTextSize - 4);
         std::copy_n("abcd", 4, b.begin() + layout::kTextSize - 4);
       },
       [](manuscript::Manuscript& m) { EXPECT_EQ(manuscript::LineText(m, 1, true), "abcd"); }},
      {"drawing line cut by the end of the text",
       [](Block& b) {
         SetTableWord(b, layout::LineIndexAt(1), layout::kTextSize - 3);
         // The literal is split because "\x00A" would be read as the single byte 0x0A. The count
         // is given since the bytes contain zeros.
         std::copy_n(
             "\x00"
             "A\x00",
             3, b.begin() + layout::kTextSize - 3);
       },
       [](manuscript::Manuscript& m) {
         EXPECT_EQ(manuscript::LineText(m, 1, true), "");
         // The kind can still be told although the line is too short to give text.
         EXPECT_EQ(manuscript::KindOfLine(m, 1), manuscript::LineKind::kPlainDrawing);
       }},
      {"escape cut by the end of the text",
       [](Block& b) {
         SetTableWord(b, layout::LineIndexAt(1), layout::kTextSize - 4);
         // The escape begins inside the text but its remainder would lie beyond it, so nothing is
         // drawn.
         std::copy_n("\x1B\x07\x00\x00", 4, b.begin() + layout::kTextSize - 4);
       },
       [](manuscript::Manuscript& m) { EXPECT_EQ(manuscript::LineText(m, 1, true), ""); }},
      {"line count above the index", [](Block& b) { SetTableWord(b, layout::kLineCount, 0xFFFF); },
       [](manuscript::Manuscript& m) {
         EXPECT_EQ(manuscript::LineCount(m), 16800);
         EXPECT_EQ(manuscript::LineText(m, 16801, true), "");
         // Entries past the 200 stored lines hold the filler 0x4949: filler spaces.
         EXPECT_EQ(manuscript::LineText(m, 16800, true), std::string(255, ' '));
       }},
      {"line count 0", [](Block& b) { SetTableWord(b, layout::kLineCount, 0); },
       [](manuscript::Manuscript& m) {
         EXPECT_EQ(manuscript::LineText(m, 1, true), "");
         const LineRange r = manuscript::CurrentSectionRange(m, 1);
         // Only the order of the two ends is tested; callers should take first > last as "no
         // lines" and not rely on particular values.
         EXPECT_GT(r.first, r.last);  // an empty range
       }},
      {"counts above their room",
       [](Block& b) {
         // 255 is the largest value a count byte can hold. Each count is cut to the room of its
         // own table.
         SetTable(b, layout::kSectionCount, 255);
         SetTable(b, layout::kSectionNameCount, 255);
         SetTable(b, layout::kMenuTitleCount, 255);
         SetTable(b, layout::kInfoLineCount, 255);
       },
       [](manuscript::Manuscript& m) {
         EXPECT_EQ(manuscript::SectionCount(m), 140);
         EXPECT_EQ(manuscript::SectionNameCount(m), 56);
         EXPECT_EQ(manuscript::MenuTitleCount(m), 3);
         EXPECT_EQ(manuscript::InfoLineCount(m), 10);
         // Names past the third are filler: length 0x49 cut to the room of 40.
         EXPECT_EQ(manuscript::SectionName(m, 56), std::string(40, '\x49'));
         // Table entries past the third are filler 0x4949 = line 18761.
         EXPECT_EQ(manuscript::CurrentSectionName(m, 200), "End");
         EXPECT_EQ(manuscript::CurrentSectionName(m, 20000), std::string(40, '\x49'));
         EXPECT_EQ(manuscript::CurrentSectionRange(m, 200), (LineRange{100, 200}));
         // The start comes from the filler entry and the end from the line count, so the range is
         // empty.
         EXPECT_EQ(manuscript::CurrentSectionRange(m, 20000), (LineRange{18761, 200}));
         // One past the cut count gives an empty string for all three kinds of name.
         EXPECT_EQ(manuscript::SectionName(m, 57), "");
         EXPECT_EQ(manuscript::MenuTitle(m, 4), "");
         EXPECT_EQ(manuscript::InfoLine(m, 11), "");
       }},
      {"string lengths above their room",
       [](Block& b) {
         // The first byte of a string is its length; the result is cut to the room, 30 for the
         // title and 58 for an info line.
         SetTable(b, layout::kRunningTitle, 255);
         SetTable(b, layout::InfoLineAt(1), 255);
       },
       [](manuscript::Manuscript& m) {
         EXPECT_EQ(manuscript::RunningTitle(m).size(), 30u);
         EXPECT_EQ(manuscript::InfoLine(m, 1).size(), 58u);
       }},
      {"section entries 0",
       [](Block& b) {
         SetTableWord(b, layout::SectionTableAt(1), 0);
         SetTableWord(b, layout::SectionTableAt(2), 0);
       },
       [](manuscript::Manuscript& m) {
         EXPECT_EQ(manuscript::CurrentSectionRange(m, 10), (LineRange{1, 99}));
         EXPECT_EQ(manuscript::CurrentSectionRange(m, 150), (LineRange{100, 200}));
       }},
      {"section entries past the book",
       [](Block& b) {
         SetTableWord(b, layout::SectionTableAt(2), 60000);
         SetTableWord(b, layout::SectionTableAt(3), 65535);
       },
       [](manuscript::Manuscript& m) {
         // Section 1 would run up to 59999, the line before entry 2, but is cut at the last line,
         // 200.
         EXPECT_EQ(manuscript::CurrentSectionRange(m, 10), (LineRange{1, 200}));
         EXPECT_EQ(manuscript::CurrentSectionRange(m, 65535), (LineRange{65535, 200}));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh book, so damage does not add up from one to the next.
    Block block = GoodBook();
    c.damage(block);
    manuscript::Manuscript m = manuscript::Open(block);
    c.check(m);
  }
}

// Entries count from 1; 0 stands for a problem of a single field, such as a count or the block's
// size.
struct ValidateCase {
  const char* name;
  std::function<void(Block&)> damage;
  std::vector<std::pair<std::string, int>> expected;  // field and entry of each problem
};

// Sorting lets the cases ignore the order in which Validate reports. Duplicates stay, because one
// entry can break two rules.
std::vector<std::pair<std::string, int>> FieldsOf(const std::vector<manuscript::Problem>& ps) {
  std::vector<std::pair<std::string, int>> fields;
  for (const manuscript::Problem& p : ps) fields.emplace_back(p.field, p.entry);
  std::sort(fields.begin(), fields.end());
  return fields;
}

// The list must match exactly, so damage that breaks a second rule has to list it or be cleaned up
// first. With line count 0 all three sections lie past the last line. Section entry 2 set to 0 is
// both out of range and not above entry 1, hence twice. A menu title count of 4 also brings in
// title 3, which is filler with length 73 where 40 is the limit.
TEST(ValidateTest, NamesEveryBrokenInvariant) {
  const std::vector<ValidateCase> cases = {
      {"good book", [](Block&) {}, {}},
      {"block too short", [](Block& b) { b.pop_back(); }, {{"block", 0}}},
      {"block too long", [](Block& b) { b.push_back(0); }, {{"block", 0}}},
      {"line count 0",
       [](Block& b) { SetTableWord(b, layout::kLineCount, 0); },
       {{"LineCount", 0}, {"SectionTable", 1}, {"SectionTable", 2}, {"SectionTable", 3}}},
      {"line count above 16800",
       [](Block& b) {
         // Entries 201 and up are filler, 0x4949, and would point at text without a line end.
         // Offset 0 is a good line, so only the count remains wrong.
         for (size_t k = 201; k <= layout::kLineMax; ++k)
           SetTableWord(b, layout::LineIndexAt(k), 0);
         SetTableWord(b, layout::kLineCount, 16801);
       },
       {{"LineCount", 0}}},
      {"line index entries outside the text or without a line end",
       [](Block& b) {
         // The first offset outside the text; the last one inside is kTextSize - 1, used for entry
         // 7, where no line end follows.
         SetTableWord(b, layout::LineIndexAt(2), layout::kTextSize);
         SetTableWord(b, layout::LineIndexAt(7), layout::kTextSize - 1);  // filler, no 0x0D
         SetTableWord(b, layout::LineIndexAt(9), 0xFFFF);
       },
       {{"LineIndex", 2}, {"LineIndex", 7}, {"LineIndex", 9}}},
      {"section count above 140",
       [](Block& b) {
         // Fills all 140 entries with 1, 2, 3 and so on, which rise and stay within the 200 lines.
         // Filler entries would all be 18761 and bring problems of their own.
         for (size_t i = 1; i <= layout::kSectionTableMax; ++i) {
           SetTableWord(b, layout::SectionTableAt(i), static_cast<uint16_t>(i));
         }
         SetTable(b, layout::kSectionCount, 141);
       },
       {{"SectionCount", 0}}},
      {"section name count above 56",
       [](Block& b) {
         // Length 0 replaces the filler length 73, which would be reported for each name from the
         // fourth on.
         for (size_t i = 4; i <= layout::kSectionNameMax; ++i) {
           SetTable(b, layout::SectionNameAt(i), 0);
         }
         SetTable(b, layout::kSectionNameCount, 57);
       },
       {{"SectionNameCount", 0}}},
      {"section entry 0, which also does not rise",
       [](Block& b) { SetTableWord(b, layout::SectionTableAt(2), 0); },
       {{"SectionTable", 2}, {"SectionTable", 2}}},
      {"section entry past the last line",
       [](Block& b) { SetTableWord(b, layout::SectionTableAt(3), 201); },
       {{"SectionTable", 3}}},
      {"section entries not rising",
       [](Block& b) { SetTableWord(b, layout::SectionTableAt(3), 50); },
       {{"SectionTable", 3}}},
      {"menu title count above 3 (the filler title's length 73 counts too)",
       [](Block& b) { SetTable(b, layout::kMenuTitleCount, 4); },
       {{"MenuTitleCount", 0}, {"MenuTitles", 3}}},
      {"info line count above 10",
       [](Block& b) {
         for (size_t i = 3; i <= layout::kInfoLineMax; ++i) SetTable(b, layout::InfoLineAt(i), 0);
         SetTable(b, layout::kInfoLineCount, 11);
       },
       {{"InfoLineCount", 0}}},
      {"strings longer than their room",
       [](Block& b) {
         // Each length is one more than its room: 30, 40, 40 and 58.
         SetTable(b, layout::kRunningTitle, 31);
         SetTable(b, layout::MenuTitleAt(1), 41);
         SetTable(b, layout::SectionNameAt(2), 41);
         SetTable(b, layout::InfoLineAt(2), 59);
       },
       {{"InfoLines", 2}, {"MenuTitles", 1}, {"RunningTitle", 0}, {"SectionNames", 2}}},
      {"strings at their room",
       [](Block& b) {
         // The limits themselves are allowed. Only the length byte changes, so the strings now
         // take in filler, which is not a problem to Validate.
         SetTable(b, layout::kRunningTitle, 30);
         SetTable(b, layout::MenuTitleAt(2), 40);
         SetTable(b, layout::SectionNameAt(3), 40);
         SetTable(b, layout::InfoLineAt(1), 58);
       },
       {}},
  };
  for (const ValidateCase& c : cases) {
    SCOPED_TRACE(c.name);
    Block block = GoodBook();
    c.damage(block);
    // A copy, since the cases are const and the list has to be sorted like the result of FieldsOf.
    auto expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FieldsOf(manuscript::Validate(block)), expected);
  }
}

TEST(ValidateTest, DescribesEachProblem) {
  Block block = GoodBook();
  SetTableWord(block, layout::LineIndexAt(2), layout::kTextSize);
  // Equal to entry 2, which is enough to fail: the entries must strictly rise.
  SetTableWord(block, layout::SectionTableAt(3), 50);
  const std::vector<manuscript::Problem> problems = manuscript::Validate(block);
  // The two lines below index the list, so a different size has to stop the test. They also fix
  // the order, line index before section table, which FieldsOf hides.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(manuscript::DescribeProblem(problems[0]),
            "LineIndex entry 2: offset 64512 lies outside the text (0 to 64511)");
  EXPECT_EQ(manuscript::DescribeProblem(problems[1]),
            "SectionTable entry 3: line 50 does not come after entry 2 (line 50)");
}

}  // namespace
