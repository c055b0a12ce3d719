// The scan over a book of the greatest size (16,800 lines, as many as the line
// index holds): which line it stops at, where in the line the text stands and
// the line's plain text as it comes back for the highlight, for hits at the
// first and the last line, across fragments and emphasis codes, behind hidden
// prefixes, and misses across line ends, outside the range and for an empty
// text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "manuscript/layout.h"
#include "manuscript/manuscript.h"
#include "platform/headless/headless.h"
#include "screen/screen.h"
#include "search/find.h"
#include "support/book_builder.h"
#include "viewer/viewer.h"

namespace {

constexpr int kLines = static_cast<int>(manuscript::layout::kLineMax);

struct Special {
  int line;
  std::string stored;
};

// Special lines among filler lines made of fragments (" will  your " and
// " that , and "), as short as the greatest book's lines are.
const std::vector<Special>& SpecialLines() {
  static const std::vector<Special> lines = {
      {1, "First LINE of the book"},
      {80, "marker at eighty"},
      {5000, "-C-Screen only zebra"},
      {8000, "[Xrun.exe]Link to quagga"},
      {9001, "\x06QU\x05ok\x10ka\x11 in emphasis"},
      {10000, "kiwi and Kiwi"},
      {12000, "x\x8D\x8E"},  // "x for s of "
      {15000, "late kiwi"},
      {16799, "the end of lin"},
      {16800, "e here LAST~"},
  };
  return lines;
}

std::vector<uint8_t> LargestBook() {
  support::BookBuilder b;
  size_t next = 0;
  for (int k = 1; k <= kLines; ++k) {
    const std::vector<Special>& special = SpecialLines();
    if (next < special.size() && special[next].line == k) {
      b.Line(special[next++].stored);
    } else {
      b.Line(k % 2 ? "\x7F\x80" : "\x82\x83");
    }
  }
  return b.Build();
}

struct Case {
  const char* name;
  std::string key;  // upper-cased already, as SearchKey is
  int start;
  manuscript::LineRange range;
  int line;  // 0: no line holds it
  int position;
  std::string plain;
};

TEST(LargestBookScan, FindsWhatTheBookHolds) {
  constexpr manuscript::LineRange kAll{1, kLines};
  const std::vector<Case> cases = {
      {"the first line", "LINE OF", 1, kAll, 1, 7, "First LINE of the book"},
      {"small letters in the book", "MARKER", 1, kAll, 80, 1, "marker at eighty"},
      {"a filler fragment at once", " WILL  YOUR ", 2, kAll, 3, 1, " will  your "},
      {"behind the screen-only prefix", "ZEBRA", 1, kAll, 5000, 16, "-C-Screen only zebra"},
      {"the prefix itself is searched", "-C-S", 1, kAll, 5000, 1, "-C-Screen only zebra"},
      {"behind a link", "QUAGGA", 1, kAll, 8000, 19, "[Xrun.exe]Link to quagga"},
      {"the link's command", "[XRUN", 1, kAll, 8000, 1, "[Xrun.exe]Link to quagga"},
      {"across emphasis codes", "QUOKKA IN", 1, kAll, 9001, 1, "QUokka in emphasis"},
      {"the first of two on a line", "KIWI", 9000, kAll, 10000, 1, "kiwi and Kiwi"},
      {"the next line after a match", "KIWI", 10001, kAll, 15000, 6, "late kiwi"},
      {"across two fragments", "X FOR S OF", 1, kAll, 12000, 1, "x for s of "},
      {"the last line", "LAST", 1, kAll, 16800, 8, "e here LAST~"},
      {"the page break mark is a character", "LAST~", 16800, kAll, 16800, 8, "e here LAST~"},
      {"not across a line end", "LINE HERE", 1, kAll, 0, 0, ""},
      {"not at all", "NOWHERE", 1, kAll, 0, 0, ""},
      {"small letters in the key never match", "kiwi", 1, kAll, 0, 0, ""},
      {"a byte from 128 up only matches itself", "\x8E", 1, kAll, 0, 0, ""},
      {"outside a local range", "ZEBRA", 1, {1, 4999}, 0, 0, ""},
      {"inside a local range", "ZEBRA", 4000, {4000, 6000}, 5000, 16, "-C-Screen only zebra"},
      {"an empty range", "LAST", kLines + 1, kAll, 0, 0, ""},
      {"an empty key", "", 1, kAll, 0, 0, ""},
  };
  const std::vector<uint8_t> block = LargestBook();
  manuscript::Manuscript book = manuscript::Open(block);
  ASSERT_EQ(manuscript::LineCount(book), kLines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessServices os(25, true);
    screen::Screen scr(os.terminal);
    viewer::Viewer v{book, scr, os.services, {}};
    v.state.LineCount = manuscript::LineCount(book);
    v.state.OutputRange = c.range;
    const search::ScanResult result = search::ScanForKey(v, c.key, c.start);
    if (c.line == 0) {
      EXPECT_EQ(result.outcome, search::ScanResult::Outcome::kNotFound);
      continue;
    }
    ASSERT_EQ(result.outcome, search::ScanResult::Outcome::kFound);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.position, c.position);
    EXPECT_EQ(result.plain, c.plain);  // as stored, not case folded
    EXPECT_FALSE(result.drawing);
  }
}

}  // namespace

namespace {

// The scan reads each kind of line as its plain text, folded: a tab's eight
// spaces, a raw line's bytes from 128 up as characters, the runs of drawing
// lines, a form feed as itself, emphasis codes dropped, and nothing past the
// 255 characters a line's text is cut at.
TEST(ScanForKey, ReadsEveryKindOfLineAsItsPlainText) {
  using namespace std::string_literals;
  const std::vector<std::string> stored = {
      "first",
      "a\tb",
      "\x01raw \x86",
      "\x1B\x1E\xDB\x05",
      "\x00q\x03"s,
      "x\x0Cy",
      "it\x06"
      "al\x05"
      "ic",
      std::string(254, 'z') + "\x86",
  };
  support::BookBuilder b;
  for (const std::string& line : stored) b.Line(line);
  const std::vector<uint8_t> block = b.Build();
  manuscript::Manuscript book = manuscript::Open(block);
  struct KindCase {
    const char* name;
    std::string key;
    int line;  // 0: no line holds it
    int position;
    std::string plain;
    bool drawing;
  };
  const std::vector<KindCase> cases = {
      {"a tab as eight spaces", "A        B", 2, 1, "a        b", false},
      {"a raw line's byte 0x86 itself", "RAW \x86", 3, 1, "raw \x86", false},
      {"not the fragment of 0x86 in a raw line", " AND ", 0, 0, "", false},
      {"the runs of a coloured drawing line", "\xDB\xDB\xDB", 4, 1, "\xDB\xDB\xDB\xDB\xDB", true},
      {"the runs of a plain drawing line, folded", "QQQ", 5, 1, "qqq", true},
      {"a form feed as itself", "X\x0CY", 6, 1, "x\x0Cy", false},
      {"across dropped emphasis codes", "ITALIC", 7, 1, "italic", false},
      {"a dropped emphasis code is not there", "\x06", 0, 0, "", false},
      {"up to the cut at 255 characters", "ZZ ", 8, 253, std::string(254, 'z') + " ", false},
      {"nothing past the cut", "Z A", 0, 0, "", false},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessServices os(25, true);
    screen::Screen scr(os.terminal);
    viewer::Viewer v{book, scr, os.services, {}};
    v.state.LineCount = manuscript::LineCount(book);
    v.state.OutputRange = {1, v.state.LineCount};
    const search::ScanResult result = search::ScanForKey(v, c.key, 1);
    if (c.line == 0) {
      EXPECT_EQ(result.outcome, search::ScanResult::Outcome::kNotFound);
      continue;
    }
    ASSERT_EQ(result.outcome, search::ScanResult::Outcome::kFound);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.position, c.position);
    EXPECT_EQ(result.plain, c.plain);
    EXPECT_EQ(result.drawing, c.drawing);
  }
}

}  // namespace
