// The written image: every field at its offset, the fillers, and the limits
// just at and just over.
#include "makebook/image/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "manuscript/layout.h"
#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"
#include "support/book_builder.h"
#include "test_helpers.h"

namespace {

namespace layout = manuscript::layout;
using makebook::CompileBook;
using makebook_test::CompileMessages;
using makebook_test::TableByte;
using makebook_test::TableWord;

// Gives an empty string when times is zero or less.
std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

constexpr std::string_view kRichSource =
    ".title Fields\n"
    ".menu-title Menu one\n"
    ".menu-title Menu two\n"
    ".menu-style 42\n"
    ".colours 7\n"
    ".margin 3\n"
    ".output print\n"
    ".info Info one\n"
    ".info Info two\n"
    "xyz\n"
    ".section First\n"
    "abc\n"
    "\n"
    ".section Second\n"
    "qqq\n";

// The builder lays out the block without going through the source parser, and the comparison
// covers every byte, fillers included. A change to the layout has to be made on both sides.
TEST(ImageTest, SameBlockAsTheTestBuilderLaysOut) {
  const std::vector<uint8_t> block = CompileBook(kRichSource).block;
  support::BookBuilder b;
  b.Title("Fields").MenuTitle("Menu one").MenuTitle("Menu two").MenuStyle(42).Colours(7);
  b.Margin(3).Output(1).Info("Info one").Info("Info two");
  b.Line("xyz").Line("abc").Line("").Line("qqq").Section("First", 2).Section("Second", 4);
  EXPECT_TRUE(block == b.Build());
}

TEST(ImageTest, FieldsAtTheirOffsets) {
  const std::vector<uint8_t> block = CompileBook(kRichSource).block;
  ASSERT_EQ(block.size(), 101458u);
  // Each line is stored with a closing 0x0D: 4 + 4 + 1 + 4 = 13 bytes, and the last three of these
  // sixteen are filler.
  EXPECT_EQ(std::string(block.begin(), block.begin() + 16), "xyz\rabc\r\rqqq\r   ");
  EXPECT_EQ(block[0xFC00], 1);
  EXPECT_EQ(TableByte(block, 0x0001), 3);
  EXPECT_EQ(TableByte(block, 0x0002), 7);
  EXPECT_EQ(TableByte(block, 0x0003), 6);
  EXPECT_EQ(TableByte(block, 0x0004), 'F');
  EXPECT_EQ(TableByte(block, 0x0022), 2);
  EXPECT_EQ(TableByte(block, 0x0023), 8);
  EXPECT_EQ(TableByte(block, 0x0023 + 41), 8);
  EXPECT_EQ(TableByte(block, 0x0023 + 41 + 8), 'o');
  EXPECT_EQ(TableByte(block, 0x009E), 42);
  EXPECT_EQ(TableByte(block, 0x009F), 2);
  // Names are counted from 1 in steps of 41 bytes: the first is at 0x0077 + 41 = 0x00A0, the
  // second at 0x0077 + 82.
  EXPECT_EQ(TableByte(block, 0x0077 + 41 * 2), 6);  // "Second"
  EXPECT_EQ(TableByte(block, 0x0077 + 41 * 2 + 1), 'S');
  const uint16_t words[7] = {4, 0, 0, 0, 0, 0, 0};
  for (size_t w = 0; w < 7; ++w) EXPECT_EQ(TableWord(block, 0x0998 + 2 * w), words[w]);
  // Word 0 of the line index is the number of lines; word k is the offset in the text where line k
  // starts.
  EXPECT_EQ(TableWord(block, 0x09A6), 4);
  // The empty third line still takes one byte, its 0x0D, so the fourth starts at 9 and not at 8.
  const uint16_t starts[4] = {0, 4, 8, 9};
  for (size_t k = 1; k <= 4; ++k) EXPECT_EQ(TableWord(block, 0x09A6 + 2 * k), starts[k - 1]);
  EXPECT_EQ(TableByte(block, 0x8CE8), 2);
  // Section entries are words counted from 1 as well, so the first lies at 0x8CE9, right behind
  // the count byte. Each holds the number of the section's first line.
  EXPECT_EQ(TableWord(block, 0x8CE7 + 2), 2);
  EXPECT_EQ(TableWord(block, 0x8CE7 + 4), 4);
  EXPECT_EQ(TableByte(block, 0x8E01), 1);
  EXPECT_EQ(TableByte(block, 0x8E02), 2);
  EXPECT_EQ(TableByte(block, 0x8DC8 + 59 * 2), 8);
  EXPECT_EQ(TableByte(block, 0x8DC8 + 59 * 2 + 8), 'o');
  EXPECT_EQ(TableByte(block, 0x9051), 1);
}

TEST(ImageTest, FillersWhereTheViewerNeverReads) {
  const std::vector<uint8_t> block = CompileBook(kRichSource).block;
  // The ranges below are built from fixed offsets, which would run past the end of an empty block.
  ASSERT_EQ(block.size(), 101458u);
  // Text after the last line: spaces up to the tables.
  EXPECT_TRUE(
      std::all_of(block.begin() + 13, block.begin() + 0xFC00, [](uint8_t b) { return b == ' '; }));
  // Where a string is in use, the range starts behind its length byte and characters; an unused
  // entry is filler from its length byte on. That byte would read as a length of 73, more than the
  // 40 characters a menu title has room for, so a reader must go by the counts.
  const struct {
    const char* name;
    size_t from;  // table offsets, end exclusive
    size_t to;
  } fills[] = {
      {"title room after its characters", 0x0003 + 1 + 6, 0x0022},
      {"menu title room", 0x0023 + 1 + 8, 0x0023 + 41},
      {"third menu title", 0x0023 + 82, 0x009E},
      {"names after the second", 0x0077 + 41 * 3, 0x0998},
      {"line index after entry 4", 0x09A6 + 2 * 5, 0x8CE8},
      {"section table after entry 2", 0x8CE7 + 2 * 3, 0x8E01},
      {"information lines after the second", 0x8DC8 + 59 * 3, 0x9051},
  };
  for (const auto& f : fills) {
    SCOPED_TRACE(f.name);
    for (size_t at = f.from; at < f.to; ++at) {
      // ASSERT stops at the first wrong byte; some of these ranges are thousands of bytes long.
      ASSERT_EQ(TableByte(block, at), 0x49) << "table offset " << at;
    }
  }
}

TEST(ImageTest, LimitsJustAtAndJustOver) {
  // A line of 255 characters takes 256 bytes with its end, and 252 of them fill the 64,512 bytes
  // exactly. One more empty line adds a single byte and passes the limit.
  const std::string full_text = Repeat(std::string(255, 'x') + "\n", 252);  // 64,512 bytes
  std::string sections;
  for (int i = 1; i <= 56; ++i) sections += ".section S" + std::to_string(i) + "\nx\n";
  const struct {
    const char* name;
    std::string at_limit;
    std::string over;
    std::string message;  // of the source just over the limit
  } cases[] = {
      {"lines", Repeat("\n", 16800), Repeat("\n", 16801),
       "book:16801: error: the book has 16,801 lines, 1 over the limit of 16,800 (line 16,801 "
       "is here)"},
      {"text bytes", full_text, full_text + "\n",
       "book:253: error: the text takes 64,513 bytes, 1 over the limit of 64,512 (this line "
       "passes the limit)"},
      {"sections", sections, sections + ".section S57\nx\n",
       "book:113: error: 57 sections, 1 over the limit of 56 (the first one too many is here)"},
      {"menu titles", "x\n" + Repeat(".menu-title m\n", 3), "x\n" + Repeat(".menu-title m\n", 4),
       "book:5: error: 4 menu titles, 1 over the limit of 3 (the first one too many is here)"},
      {"information lines", "x\n" + Repeat(".info i\n", 10), "x\n" + Repeat(".info i\n", 12),
       "book:12: error: 12 information lines, 2 over the limit of 10 (the first one too many is "
       "here)"},
      {"title", ".title " + std::string(30, 't') + "\nx\n",
       ".title " + std::string(31, 't') + "\nx\n",
       "book:1:38: error: the title is 31 characters long, 1 over the limit of 30"},
      {"at least one line", "x\n", ".title Empty\n.# nothing else\n",
       "book: error: the book has no stored lines; it needs at least one"},
  };
  // Sources at their limit must give no diagnostics at all, so the warnings about width have to be
  // off.
  const makebook::SourceOptions no_width_warnings{.width_warnings = false};  // lines of 255
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::Compilation at = CompileBook(c.at_limit, no_width_warnings);
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(at.diagnostics.empty()) << makebook_test::Messages(at.diagnostics).front();
    EXPECT_EQ(at.block.size(), 101458u);
    const makebook::Compilation over = CompileBook(c.over, no_width_warnings);
    // A book over a limit gives no block at all, not a shortened one.
    EXPECT_TRUE(over.block.empty());
    EXPECT_EQ(makebook_test::Messages(over.diagnostics), std::vector<std::string>{c.message});
  }
}

// Where the text passes its limit in a section after the first, the error
// stands at that section, which is where the book could end; for the
// first part of a longer input it says how much that part makes already.
TEST(ImageTest, TheTextLimitNamesWhereTheBookCouldEnd) {
  const std::string line = std::string(255, 'x') + "\n";  // 256 stored bytes
  const std::string two_sections =
      ".section One\n" + Repeat(line, 200) + ".section Two\n" + Repeat(line, 60);
  // All 260 long lines make 66,560 bytes, 2,048 over. An extent left at its defaults stands for
  // the whole input; with whole = false the totals are only those up to last_line, so the message
  // says "more than". The size of the file is named only when it is given.
  const struct {
    const char* name;
    std::string source;
    makebook::InputExtent input;
    std::string message;
  } cases[] = {
      {"in the second section",
       two_sections,
       {},
       "book:202: error: the text takes 66,560 bytes, 2,048 over the limit of 64,512; the "
       "sections before this one fit in 51,200 bytes, and this one passes the limit at line 255"},
      {"in the first section",
       ".section One\n" + Repeat(line, 260),
       {},
       "book:254: error: the text takes 66,560 bytes, 2,048 over the limit of 64,512 (this line "
       "passes the limit)"},
      {"in the first part of a longer input",
       Repeat(line, 260),
       {.whole = false, .last_line = 260, .file_size = 9000000},
       "book:253: error: the text takes more than 64,512 bytes: the input up to line 260 already "
       "makes 66,560, 2,048 over (the whole input has 9,000,000 bytes), and makebook went no "
       "further (this line passes the limit)"},
      {"lines of a part of an input of unknown size",
       Repeat("\n", 17000),
       {.whole = false, .last_line = 17000},
       "book:16801: error: the book has more than 16,800 lines: the input up to line 17,000 "
       "already makes 17,000, 200 over, and makebook went no further (line 16,801 is here)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::Compilation compiled =
        CompileBook(c.source, {.width_warnings = false}, c.input);
    std::vector<std::string> errors;
    for (const std::string& m : makebook_test::Messages(compiled.diagnostics)) {
      // Only errors are compared; diagnostics of other kinds may stand beside them.
      if (m.find(": error: ") != std::string::npos) errors.push_back(m);
    }
    EXPECT_EQ(errors, std::vector<std::string>{c.message});
    EXPECT_TRUE(compiled.block.empty());
    EXPECT_TRUE(compiled.over_limits);
  }
  // Text that fills its room to the last byte is still within the limits.
  EXPECT_FALSE(CompileBook(Repeat(line, 252), {.width_warnings = false}).over_limits);
}

// The last line has no line end in the source, yet 0x0D is stored for it. It takes the last byte
// before the tables, 0xFBFF, so no filler is left between text and tables.
TEST(ImageTest, FullTextReadsBackToTheLastLine) {
  const std::vector<uint8_t> block =
      CompileBook(Repeat(std::string(255, 'x') + "\n", 251) + std::string(255, 'y')).block;
  ASSERT_EQ(block.size(), 101458u);
  EXPECT_TRUE(manuscript::Validate(block).empty());
  manuscript::Manuscript m = manuscript::Open(block);
  // The 251 lines before it take 251 * 256 = 64,256 bytes.
  EXPECT_EQ(manuscript::LineStart(m, 252), 64512 - 256);
  EXPECT_EQ(manuscript::LineText(m, 252, true), std::string(255, 'y'));
  EXPECT_EQ(block[0xFBFF], 0x0D);
}

// The limit is 255 characters after decoding, not stored bytes. Each tab here widens to 8, so 32
// of them make 256; an emphasis code counts as one, 1 + 254 + 1; and the runs of a drawing add up,
// 200 + 56.
TEST(ImageTest, LongLinesAreWarnedAbout) {
  const struct {
    const char* name;
    std::string line;
    bool warned;
  } cases[] = {
      {"255 characters", std::string(255, 'a'), false},
      {"256 characters", std::string(256, 'a'), true},
      {"32 tabs are 256 characters", std::string(32, '\t'), true},
      {"emphasis codes count", "{b}" + std::string(254, 'a') + "{/b}", true},
      {"a long drawing line", ".draw 200*a 56*b", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::Compilation compiled =
        CompileBook("x\n" + c.line + "\n", {.width_warnings = false});
    EXPECT_EQ(compiled.block.size(), 101458u);  // a warning still writes the image
    const std::vector<std::string> messages = makebook_test::Messages(compiled.diagnostics);
    if (c.warned) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_TRUE(messages[0].starts_with("book:2: warning: the line decodes to 256 characters;"))
          << messages[0];
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
}

}  // namespace
