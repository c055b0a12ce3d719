// Decoding of stored lines: every byte kind of a text line, drawing lines
// with their runs and escapes, and the link prefix.
#include "manuscript/line_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manuscript/manuscript.h"
#include "support/book_builder.h"

namespace {

namespace layout = manuscript::layout;
using support::BookBuilder;
using namespace std::string_literals;

using Kind = manuscript::LineKind;

// One stored line with the text and kind it must decode to. The defaults describe a plain text
// line in a book that uses the dictionary, so a case names a kind or a dictionary value only where
// it differs.
struct LineCase {
  const char* name;
  std::string stored;  // the stored line without its line end
  // Passed on to LineText: true leaves the six emphasis codes in the text, false drops them.
  bool keep_codes;
  std::string expected;
  Kind kind = Kind::kText;
  // With 0 here, the byte 0x01 at the start and the codes from 0x7F to 0xFE are ordinary
  // characters.
  uint8_t dictionary_used = 1;
};

// A map that changes every byte, the line end and the characters of the
// fragments, the tab's spaces and the runs included.
manuscript::ByteMap Reversed() {
  manuscript::ByteMap map;
  // Each byte gets a partner of its own: a space, 0x20, becomes 0xDF and a line end, 0x0D, becomes
  // 0xF2. A byte that was not mapped, or was mapped before it was decoded, then shows in the
  // result.
  for (int b = 0; b < 256; ++b) map[b] = static_cast<uint8_t>(255 - b);
  return map;
}

// The plain text through a map is LineText with each character mapped, for
// the map that changes nothing and for one that changes everything.
void ExpectMappedLikeLineText(const manuscript::Manuscript& m, uint16_t n, bool keep_codes) {
  manuscript::ByteMap same;
  for (int b = 0; b < 256; ++b) same[b] = static_cast<uint8_t>(b);
  for (const manuscript::ByteMap& map : {same, Reversed()}) {
    SCOPED_TRACE(map == same ? "the same bytes" : "reversed bytes");
    // LineText is the yardstick here. The calling tests compare it with literal texts, so
    // ReadPlainLine is tied to those through this comparison.
    std::string want = manuscript::LineText(m, n, keep_codes);
    for (char& c : want) c = static_cast<char>(map[static_cast<uint8_t>(c)]);
    const manuscript::PlainTextMap plain = manuscript::MakePlainTextMap(map, keep_codes);
    manuscript::PlainChars text;
    // 300 is above the 255 characters a line can give, so a size that was not reset cannot pass
    // for a real one.
    text.size = 300;  // whatever a line before left
    manuscript::ReadPlainLine(manuscript::PlainLinesOf(m, plain), n, text);
    EXPECT_EQ(text.View(), want);
  }
}

// Drawing lines hold a marker, then runs of a character and a count, with an attribute in front if
// coloured. Two 0x00 bytes start an escape and the third byte names the value: '1' is 0x09, '3' is
// 0x0D, '5' is 0x1B, another byte is 0. So 00, 00 00 '1', 03 is the plain marker and a tab drawn
// three times, which prints as three blanks. A single 0x00 is the plain value 0.
TEST(LineTextTest, DecodesEveryByteKind) {
  // Literals are split after a hex escape where the next character is a hex digit, since "\x06B"
  // would be read as one escape. The s suffix keeps 0x00 bytes, which would end a plain literal
  // when it is turned into a string.
  const std::vector<LineCase> cases = {
      {"fragment", "x\x86y", false, "x and y"},
      {"first and last fragments", "\x7F\xFE", false, " will us"},
      {"raw line keeps codes 0x7F-0xFE", "\x01\x86\x7F\xFE", false, "\x86\x7F\xFE"},
      {"no dictionary: 0x01 and 0x86 are characters", "\x01\x86", false, "\x01\x86", Kind::kText,
       0},
      {"emphasis dropped",
       "A\x06"
       "B\x05"
       "C",
       false, "ABC"},
      {"emphasis kept",
       "A\x06"
       "B\x05"
       "C",
       true,
       "A\x06"
       "B\x05"
       "C"},
      {"all six codes dropped",
       "\x06\x05\x10\x11\x03\x04"
       "z",
       false, "z"},
      {"all six codes kept", "\x06\x05\x10\x11\x03\x04", true, "\x06\x05\x10\x11\x03\x04"},
      {"tab at the start", "\tX", false, "        X"},
      {"tab in a raw line",
       "\x01"
       "a\tb",
       false, "a        b"},
      {"page break mark", "~", false, "~"},
      {"form feed",
       "a\x0C"
       "b",
       true,
       "a\x0C"
       "b"},
      {"other control characters", "\x02\x07\x1A\x1F", false, "\x02\x07\x1A\x1F"},
      {"raw marker only at the start", "a\x01\x86", false, "a\x01 and "},
      {"drawing marker only at the start", "a\x1B\x00"s, false, "a\x1B\x00"s},
      {"screen-only prefix kept", "-C-abc", true, "-C-abc"},
      {"link kept with its fragments", "[X:a\x86]see", true, "[X:a and ]see"},
      {"coloured drawing line", "\x1B\x1E\xDB\x05", false, "\xDB\xDB\xDB\xDB\xDB",
       Kind::kColouredDrawing},
      {"plain drawing line with an escaped tab",
       "\x00\x00\x00"
       "1\x03"s,
       false, "   ", Kind::kPlainDrawing},
      {"escaped line end as a count",
       "\x00"
       "X\x00\x00"
       "3"s,
       false, std::string(13, 'X'), Kind::kPlainDrawing},
      {"escape of another byte is 0",
       "\x00"
       "X\x00\x00"
       "9Y\x02"s,
       false, "YY", Kind::kPlainDrawing},
      {"single 0x00 is the value 0", "\x00\x00\x02"s, false, "  ", Kind::kPlainDrawing},
      {"count 0 stands for nothing",
       "\x00"
       "A\x00"
       "B\x01"s,
       false, "B", Kind::kPlainDrawing},
      {"escaped attribute",
       "\x1B\x00\x00"
       "5Z\x03"s,
       false, "ZZZ", Kind::kColouredDrawing},
      {"several runs",
       "\x1B\x07"
       "a\x02\x70"
       "b\x01"s,
       false, "aab", Kind::kColouredDrawing},
      {"control characters in runs print as blanks", "\x00\x01\x02\x1F\x01"s, false, "   ",
       Kind::kPlainDrawing},
      {"incomplete run after its attribute", "\x1B\x1E\xDB", false, "", Kind::kColouredDrawing},
      {"incomplete last run", "\x1B\x1E\xDB\x02\x1E", false, "\xDB\xDB", Kind::kColouredDrawing},
      {"incomplete plain run",
       "\x00"
       "A\x02"
       "B"s,
       false, "AA", Kind::kPlainDrawing},
      {"drawing lines keep no codes", "\x00\x06\x02"s, true, "  ", Kind::kPlainDrawing},
      {"empty line", "", true, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The second line stands right behind the tested one, so a decoder that runs past the line end
    // picks up "next" and fails the comparison.
    const std::vector<uint8_t> block =
        BookBuilder().DictionaryUsed(c.dictionary_used).Line(c.stored).Line("next").Build();
    manuscript::Manuscript m = manuscript::Open(block);
    EXPECT_EQ(manuscript::LineText(m, 1, c.keep_codes), c.expected);
    EXPECT_EQ(manuscript::KindOfLine(m, 1), c.kind);
    // The same case goes through the mapped reader too, so both ways of decoding must agree on
    // each kind of line.
    ExpectMappedLikeLineText(m, 1, c.keep_codes);
  }
}

TEST(LineTextTest, EscapeCutByTheLineEndDoesNotReadTheNextLine) {
  // The escape's third byte is the line end: the run is incomplete, and the
  // bytes of line 2 (which would read as a run "Q" x 5) are not part of line 1.
  const std::vector<uint8_t> block = BookBuilder()
                                         .Line(
                                             "\x00"
                                             "A\x00\x00"s)
                                         .Line("Q\x05")
                                         .Build();
  manuscript::Manuscript m = manuscript::Open(block);
  EXPECT_EQ(manuscript::LineText(m, 1, false), "");
  EXPECT_EQ(manuscript::KindOfLine(m, 1), Kind::kPlainDrawing);
}

// The limit counts decoded characters, not stored bytes, and cuts inside an item. After 253
// characters " and " adds just " a", after 250 a tab adds five of its eight blanks, and after a
// run of 254 the run of five Bs adds one. Fragment 0x99 is four blanks, so 70 of them make 280 and
// are cut to 255.
TEST(LineTextTest, CutAt255Characters) {
  const struct {
    const char* name;
    std::string stored;
    std::string expected;
  } cases[] = {
      {"plain characters", std::string(300, 'a'), std::string(255, 'a')},
      {"fragments", std::string(70, '\x99'), std::string(255, ' ')},
      {"fragment across the limit", std::string(253, 'a') + "\x86", std::string(253, 'a') + " a"},
      {"tab across the limit", std::string(250, 'a') + "\tb", std::string(250, 'a') + "     "},
      {"runs",
       "\x00"
       "A\xFF"
       "B\xFF"s,
       std::string(255, 'A')},
      {"runs across the limit",
       "\x00"
       "A\xFE"
       "B\x05"s,
       std::string(254, 'A') + "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> block = BookBuilder().Line(c.stored).Build();
    manuscript::Manuscript m = manuscript::Open(block);
    EXPECT_EQ(manuscript::LineText(m, 1, true), c.expected);
    ExpectMappedLikeLineText(m, 1, true);
  }
}

TEST(LineTextTest, LineAboveLineCountIsAnEmptyTextLine) {
  const std::vector<uint8_t> block = BookBuilder()
                                         .Line(
                                             "\x1B\x07"
                                             "a\x01")
                                         .Line("b")
                                         .Build();
  manuscript::Manuscript m = manuscript::Open(block);
  // Both real lines are decoded first, so that text or kind left over from them would show in the
  // loop below.
  ASSERT_EQ(manuscript::LineText(m, 1, false), "a");
  EXPECT_EQ(manuscript::KindOfLine(m, 1), Kind::kColouredDrawing);
  EXPECT_EQ(manuscript::LineText(m, 2, false), "b");
  EXPECT_EQ(manuscript::KindOfLine(m, 2), Kind::kText);
  for (const uint16_t n : {uint16_t{3}, uint16_t{65535}, uint16_t{0}}) {  // 0 lies past the text
    SCOPED_TRACE(n);
    EXPECT_EQ(manuscript::LineText(m, n, false), "");
    EXPECT_EQ(manuscript::KindOfLine(m, n), Kind::kText);
    ExpectMappedLikeLineText(m, n, false);
  }
}

TEST(LineKindTest, TheFirstByteTellsTheKind) {
  const std::vector<uint8_t> block = BookBuilder()
                                         .Line(
                                             "\x1B\x07"
                                             "a\x01")
                                         .Line(
                                             "\x00"
                                             "a\x01"s)
                                         .Build();
  manuscript::Manuscript m = manuscript::Open(block);
  EXPECT_EQ(manuscript::ClassifyLine(m, manuscript::LineStart(m, 1)), Kind::kColouredDrawing);
  EXPECT_EQ(manuscript::ClassifyLine(m, manuscript::LineStart(m, 2)), Kind::kPlainDrawing);
  EXPECT_EQ(manuscript::ClassifyLine(m, manuscript::LineStart(m, 3)), Kind::kText);
}

// The position is passed by reference and moves with each run. The marker is byte 0, the first run
// takes bytes 1 to 7, the second 8 to 10, and the lone 0x4F stands at 11 with the line end at 12.
TEST(DecodeRunTest, ReturnsEachRunAndMovesPastIt) {
  // Coloured runs: escaped attribute 0x1B, escaped character 0x0D, count 7;
  // then 0x4F 'x' 2; then an incomplete run.
  const std::string line =
      "\x1B\x00\x00"
      "5\x00\x00"
      "3\x07\x4F"
      "x\x02\x4F"s;
  const std::vector<uint8_t> block = BookBuilder().Line(line).Build();
  manuscript::Manuscript m = manuscript::Open(block);
  const Kind kind = manuscript::ClassifyLine(m, 0);
  ASSERT_EQ(kind, Kind::kColouredDrawing);
  // The marker at 0 belongs to no run, so decoding starts behind it.
  uint16_t p = 1;

  // The last argument is the normal attribute. A coloured run brings its own, so 0x07 does not
  // appear in the result.
  EXPECT_EQ(manuscript::DecodeRun(m, p, kind, 0x07), (manuscript::Run{0x1B, 0x0D, 7}));
  // Two escapes of three bytes and one count byte move the position by 7.
  EXPECT_EQ(p, 8);
  EXPECT_EQ(manuscript::DecodeRun(m, p, kind, 0x07), (manuscript::Run{0x4F, 'x', 2}));
  EXPECT_EQ(p, 11);

  // Incomplete: nothing to draw, the position on the line end.
  EXPECT_EQ(manuscript::DecodeRun(m, p, kind, 0x07), std::nullopt);
  EXPECT_EQ(p, 12);
  EXPECT_EQ(manuscript::TextByte(m, p), layout::kLineEnd);

  // On the line end: nothing read.
  EXPECT_EQ(manuscript::DecodeRun(m, p, kind, 0x07), std::nullopt);
  EXPECT_EQ(p, 12);
}

// A plain run stores a character and a count, so it takes two bytes and moves the position from 1
// to 3. The attribute comes from the caller, here 0x1E.
TEST(DecodeRunTest, PlainRunTakesTheNormalAttribute) {
  const std::vector<uint8_t> block = BookBuilder().Line("\x00\xC4\x10"s).Build();
  manuscript::Manuscript m = manuscript::Open(block);
  const Kind kind = manuscript::ClassifyLine(m, 0);
  ASSERT_EQ(kind, Kind::kPlainDrawing);
  uint16_t p = 1;
  EXPECT_EQ(manuscript::DecodeRun(m, p, kind, 0x1E), (manuscript::Run{0x1E, 0xC4, 16}));
  EXPECT_EQ(p, 3);
}

// The length runs through the first "]" found from position 4 on. Without one it is the text's
// length plus 1, so "[X" gives 3, but not above 255. The prefix must open the text and its X must
// be a capital.
TEST(LinkPrefixLengthTest, Cases) {
  const struct {
    std::string text;
    int expected;
  } cases[] = {
      {"[X:a.exe] see", 9},
      {"[X:a.exe", 9},
      {"-C-[X:a]", 0},
      {"[x:a.exe]", 0},
      {" [X:a]", 0},
      {"", 0},
      {"[", 0},
      {"[X", 3},
      {"[X]", 4},  // a "]" before position 4 does not count
      {"[X]a]b", 5},
      {"[X:]]", 4},
      {"[X" + std::string(253, 'a'), 255},  // no "]": hides the whole line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(manuscript::LinkPrefixLength(c.text), c.expected);
  }
}

TEST(CharacterTest, PrintableAndEmphasisCodes) {
  int emphasis = 0;
  // The counter is an int because a uint8_t wraps from 255 to 0 and would never end the loop.
  for (int c = 0; c < 256; ++c) {
    const auto ch = static_cast<uint8_t>(c);
    EXPECT_EQ(manuscript::Printable(ch), c < 0x20 ? ' ' : ch) << c;
    if (manuscript::IsEmphasisCode(ch)) ++emphasis;
  }
  // The count and the six checks below together prove the set: six codes pass, and these are the
  // six.
  EXPECT_EQ(emphasis, 6);
  for (uint8_t code : {0x03, 0x04, 0x05, 0x06, 0x10, 0x11}) {
    EXPECT_TRUE(manuscript::IsEmphasisCode(code)) << int{code};
  }
}

// Code order starts at 0x7F, so a code's place is the code minus 0x7F. The five groups add up to
// 128 fragments, which reach exactly to 0xFE.
TEST(DictionaryTest, FragmentsRunLongestFirst) {
  // Five of 6 characters, nineteen of 5, twenty-four of 4, thirty-eight of 3,
  // forty-two of 2, in code order.
  std::string lengths;
  // Sizes have one digit, so joining them gives one character for each fragment and the groups can
  // be compared as strings.
  for (std::string_view f : manuscript::kFragmentDictionary) lengths += std::to_string(f.size());
  EXPECT_EQ(lengths, std::string(5, '6') + std::string(19, '5') + std::string(24, '4') +
                         std::string(38, '3') + std::string(42, '2'));
  EXPECT_EQ(manuscript::Fragment(0x86), " and ");
  EXPECT_EQ(manuscript::Fragment(0x8A), ".  Th");
  // 0xD5 is place 86, right after the 5 + 19 + 24 + 38 longer fragments, and so the first of two
  // characters.
  EXPECT_EQ(manuscript::Fragment(0xD5), "s ");
  EXPECT_EQ(manuscript::Fragment(0xFE), "us");
}

}  // namespace
