// The shown line: the items of a stored line in the order the page and the
// web page place them (margin, characters, fragments, tabs, form feeds, "~",
// emphasis codes, runs), with the hidden prefixes left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"
#include "support/book_builder.h"

namespace {

using support::BookBuilder;
using namespace std::string_literals;
using Kind = manuscript::ShownItem::Kind;

// Always two digits, so 0x06 reads "06". The third place in the buffer is for the terminating zero
// that snprintf writes.
std::string Hex(uint8_t b) {
  char out[3];
  std::snprintf(out, sizeof out, "%02X", b);
  return out;
}

// One item as a word and what goes with its kind: "text 3 b 'abc'",
// "emphasis 0 b 06", "run 5 1E DB".
std::string Describe(const manuscript::ShownItem& item) {
  // Indexed by the numeric value of the emphasis, so the letters must stand in the order of that
  // enumeration.
  static constexpr const char* kEmphasis = "nbiu";
  // The columns are those the item takes on the shown line. Emphasis codes and page break marks
  // take 0, a fragment as many as it has characters.
  const std::string head =
      std::to_string(item.columns) + " " + kEmphasis[static_cast<int>(item.emphasis)];
  switch (item.kind) {
    case Kind::kMargin:
      return "margin " + head;
    case Kind::kText:
      return "text " + head + " '" + std::string(item.text) + "'";
    case Kind::kFragment:
      return "fragment " + head + " '" + std::string(item.text) + "'";
    case Kind::kTabBlanks:
      return "tab " + head;
    case Kind::kFormFeedBlank:
      return "form feed " + head;
    case Kind::kPageBreak:
      return "page break " + head;
    case Kind::kEmphasis:
      return "emphasis " + head + " " + Hex(item.code);
    // A run leaves out the emphasis letter because its colours come from its own attribute.
    case Kind::kRun:
      return "run " + std::to_string(item.columns) + " " + Hex(item.run.attr) + " " +
             Hex(item.run.ch);
  }
  // Reached only by a kind that has no case above. The odd word then fails the comparison in the
  // test.
  return "?";
}

// Collects the whole line, since the visit returns true for each item. Items are turned into words
// inside the visit, so nothing here depends on their text views afterwards. 0x1F is the normal
// attribute that plain runs must show.
std::vector<std::string> ShownItems(const manuscript::Manuscript& m, uint16_t n) {
  std::vector<std::string> out;
  manuscript::ForEachShownItem(m, n, 0x1F, [&](const manuscript::ShownItem& item) {
    out.push_back(Describe(item));
    return true;
  });
  return out;
}

// A stored line and the items it must give, in order. The margin is an int for easy writing and is
// narrowed to the field's byte when the book is built, so it must stay within 0 to 255.
struct ShownCase {
  const char* name;
  std::string stored;  // the stored line without its line end
  std::vector<std::string> items;
  int margin = 0;
  uint8_t dictionary_used = 1;
};

// A text line starts with its margin item, even if that is 0 wide or the line is empty; a drawing
// line has none. Neighbouring characters come as one item until a fragment, tab, code or mark
// splits them. In "A", 06, "B" the code gives an item of its own, already with the new letter b,
// and "B" follows in that emphasis.
TEST(ShownLineTest, YieldsTheItemsOfEachLineKind) {
  // Runs keep more here than in the plain text. A tab in a run stays 09 instead of becoming a
  // blank, and a run with count 0 is still an item of 0 columns.
  const std::vector<ShownCase> cases = {
      {"characters come as one item after the margin", "abc", {"margin 2 n", "text 3 n 'abc'"}, 2},
      {"an empty text line is its margin", "", {"margin 5 n"}, 5},
      {"a margin wider than the screen", "a", {"margin 255 n", "text 1 n 'a'"}, 255},
      {"fragments between characters",
       "x\x86y\x7F\xFE",
       {"margin 0 n", "text 1 n 'x'", "fragment 5 n ' and '", "text 1 n 'y'",
        "fragment 6 n ' will '", "fragment 2 n 'us'"}},
      {"0xFF is never a fragment",
       "\xFF\x86",
       {"margin 0 n", "text 1 n '\xFF'", "fragment 5 n ' and '"}},
      {"a raw line shows 0x7F..0xFE as characters",
       "\x01x\x86y",
       {"margin 0 n", "text 3 n 'x\x86y'"}},
      {"no dictionary: 0x01 and 0x86 are characters",
       "\x01\x86",
       {"margin 0 n", "text 2 n '\x01\x86'"},
       0,
       0},
      {"emphasis codes set the emphasis of what follows",
       "A\x06"
       "B\x05"
       "C",
       {"margin 0 n", "text 1 n 'A'", "emphasis 0 b 06", "text 1 b 'B'", "emphasis 0 n 05",
        "text 1 n 'C'"}},
      {"every off code ends any emphasis",
       "\x06"
       "a\x11"
       "b\x10"
       "c\x04\x03"
       "d",
       {"margin 0 n", "emphasis 0 b 06", "text 1 b 'a'", "emphasis 0 n 11", "text 1 n 'b'",
        "emphasis 0 i 10", "text 1 i 'c'", "emphasis 0 n 04", "emphasis 0 u 03", "text 1 u 'd'"}},
      {"tab, form feed and page break mark in the emphasis in force",
       "\x06\t\x0C~\x86",
       {"margin 0 n", "emphasis 0 b 06", "tab 8 b", "form feed 1 b", "page break 0 b",
        "fragment 5 b ' and '"}},
      {"a tab in a raw line", "\x01\t", {"margin 0 n", "tab 8 n"}},
      {"other control characters show themselves",
       "\x02\x07\x1A\x1F\x01",
       {"margin 0 n", "text 5 n '\x02\x07\x1A\x1F\x01'"}},
      {"screen-only prefix hidden", "-C-shown", {"margin 1 n", "text 5 n 'shown'"}, 1},
      {"a screen-only line is not tested for a link",
       "-C-[X:a] b",
       {"margin 0 n", "text 7 n '[X:a] b'"}},
      {"link hidden up to its first ], fragments inside too",
       "[X:a\x86.exe]]see",
       {"margin 0 n", "text 4 n ']see'"}},
      {"a ] right after [X closes the link", "[X]x", {"margin 0 n", "text 1 n 'x'"}},
      {"a link without ] hides the rest of its line", "[X:a.exe see", {"margin 3 n"}, 3},
      {"the prefixes after a raw marker", "\x01-C-x", {"margin 0 n", "text 1 n 'x'"}},
      {"prefixes count only at the start", "a-C-b[X]", {"margin 0 n", "text 8 n 'a-C-b[X]'"}},
      {"a lower-case link is text", "[x:a]b", {"margin 0 n", "text 6 n '[x:a]b'"}},
      {"coloured drawing line, no margin",
       "\x1B\x1E\xDB\x05\x4F-\x03",
       {"run 5 1E DB", "run 3 4F 2D"},
       4},
      {"plain drawing line in the normal attribute, escaped tab",
       "\x00\x00\x00"
       "1\x03"s,
       {"run 3 1F 09"}},
      {"escaped line end and count 0",
       "\x00\x00\x00"
       "3\x02"
       "A\x00"s,
       {"run 2 1F 0D", "run 0 1F 41"}},
      {"an incomplete last run is left out", "\x1B\x1E\xDB\x02\x1E", {"run 2 1E DB"}},
      {"the raw marker first, then a drawing marker after it",
       "\x01\x1B\x1E\xDB\x02",
       {"run 2 1E DB"}},
      {"a drawing marker later in a line is a character",
       "a\x1B\x00"s,
       {"margin 0 n", "text 3 n 'a\x1B\x00'"s}},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The second line catches a walk that runs past the first line's end.
    const std::vector<uint8_t> block = BookBuilder()
                                           .DictionaryUsed(c.dictionary_used)
                                           .Margin(static_cast<uint8_t>(c.margin))
                                           .Line(c.stored)
                                           .Line("next")
                                           .Build();
    EXPECT_EQ(ShownItems(manuscript::Open(block), 1), c.items);
  }
}

// In the third case the shown line skips the raw marker 0x01, finds 0x1B behind it and draws the
// run. LineText drops the same 0x01 but then takes the four bytes left as characters, and 0xDB is
// not looked up as a fragment because the line is raw.
TEST(ShownLineTest, TheTextKeepsWhatTheShownLineHides) {
  // The same stored lines as plain text: prefixes kept, and a raw marker
  // before a drawing marker makes a text line.
  const struct {
    const char* stored;
    std::vector<std::string> items;
    std::string text;
  } cases[] = {
      {"-C-x", {"margin 0 n", "text 1 n 'x'"}, "-C-x"},
      {"[X:a]b", {"margin 0 n", "text 1 n 'b'"}, "[X:a]b"},
      {"\x01\x1B\x1E\xDB\x02", {"run 2 1E DB"}, "\x1B\x1E\xDB\x02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::vector<uint8_t> block = BookBuilder().Line(c.stored).Build();
    const manuscript::Manuscript m = manuscript::Open(block);
    EXPECT_EQ(ShownItems(m, 1), c.items);
    EXPECT_EQ(manuscript::LineText(m, 1, true), c.text);
  }
}

// The line has five items, the margin included. Each round lets the visit ask to stop at a later
// one and expects nothing after it.
TEST(ShownLineTest, StopsWhenTheVisitSaysSo) {
  const std::vector<uint8_t> block = BookBuilder().Line("a\x86\tb").Build();
  const manuscript::Manuscript m = manuscript::Open(block);
  for (size_t wanted = 1; wanted <= 5; ++wanted) {
    SCOPED_TRACE(wanted);
    std::vector<std::string> seen;
    manuscript::ForEachShownItem(m, 1, 0x07, [&](const manuscript::ShownItem& item) {
      seen.push_back(Describe(item));
      // False on the item that reaches the wanted number. In the last round that is the final
      // item, where stopping and running out must look the same.
      return seen.size() < wanted;
    });
    const std::vector<std::string> all = {"margin 0 n", "text 1 n 'a'", "fragment 5 n ' and '",
                                          "tab 8 n", "text 1 n 'b'"};
    EXPECT_EQ(seen, std::vector<std::string>(all.begin(), all.begin() + wanted));
  }
}

// One string goes through all the calls, so each must replace what the last one left. A long line
// comes before a short one, an empty line follows a filled one, and 5 lies past the four stored
// lines.
TEST(LineTextIntoTest, RefillsTheCallersTextWithTheLine) {
  const std::vector<uint8_t> block = BookBuilder()
                                         .Line(std::string(300, 'a'))
                                         .Line("x\x86y")
                                         .Line("")
                                         .Line("\x1B\x1E\xDB\x03")
                                         .Build();
  const manuscript::Manuscript m = manuscript::Open(block);
  std::string text = "left over from before";
  for (const uint16_t n : {uint16_t{1}, uint16_t{2}, uint16_t{3}, uint16_t{4}, uint16_t{5}}) {
    SCOPED_TRACE(n);
    manuscript::LineTextInto(m, n, false, text);
    EXPECT_EQ(text, manuscript::LineText(m, n, false));
  }
  // Compared with a literal this time, since the loop would also pass if both functions were wrong
  // in the same way.
  manuscript::LineTextInto(m, 2, false, text);
  EXPECT_EQ(text, "x and y");
}

}  // namespace
