// Drawing lines: runs, split counts and escaped bytes, read back through the
// viewer's run decoder.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "makebook/image/image.h"
#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"
#include "test_helpers.h"

namespace {

using makebook_test::Bytes;
using makebook_test::StoredLines;
using DecodedRun = std::tuple<int, int, int>;  // attribute, character, count

constexpr uint8_t kNormal = 0x70;  // the attribute the decoder gives plain runs

// The runs of the first line of a compiled source, as the viewer reads them.
std::vector<DecodedRun> DecodedRuns(const std::string& source) {
  // ASSERT_ macros need a function that returns void, so this helper records the failure with
  // EXPECT_ and returns no runs, before Open gets an empty block.
  const std::vector<uint8_t> block = makebook::CompileBook(source).block;
  EXPECT_FALSE(block.empty());
  if (block.empty()) return {};
  manuscript::Manuscript m = manuscript::Open(block);
  uint16_t p = manuscript::LineStart(m, 1);
  const manuscript::LineKind kind = manuscript::ClassifyLine(m, p);
  EXPECT_TRUE(manuscript::IsDrawing(kind));
  // The marker is one byte, 0x00 for a plain drawing or 0x1B for a coloured one; the first run
  // starts right behind it.
  ++p;  // the marker
  std::vector<DecodedRun> runs;
  // A bare 0x0D can only be the line end, since one inside a run is stored escaped. DecodeRun
  // moves p on past what it has read; the cap of 100 runs stops a decoding that has missed the
  // line end.
  while (manuscript::TextByte(m, p) != 0x0D && runs.size() < 100) {
    const std::optional<manuscript::Run> run = manuscript::DecodeRun(m, p, kind, kNormal);
    if (run) runs.emplace_back(run->attr, run->ch, run->count);
  }
  return runs;
}

// Stored runs are character and count, with the attribute in front in a coloured line; one run
// with an attribute makes the whole line coloured. A count is one byte, so 600 becomes 255 + 255 +
// 90. A byte 0x0D would end the line and is stored as 0, 0, '3'. A zero followed by another stored
// zero would look like such an escape, so it becomes 0, 0, '0'. In "13*#00" the count 13 turns
// into 0, 0, '3', which starts with a zero, so the character before it needs its escape too.
TEST(DrawTest, RunsAreStoredAndReadBack) {
  const struct {
    const char* name;
    std::string source;
    std::string stored;  // without the 0x0D
    std::vector<DecodedRun> runs;
  } cases[] = {
      {"plain line",
       ".draw 3*x 2*═",
       Bytes({0x00, 'x', 3, 0xCD, 2}),
       {{kNormal, 'x', 3}, {kNormal, 0xCD, 2}}},
      {"coloured line", ".draw 1E:5*█", Bytes({0x1B, 0x1E, 0xDB, 5}), {{0x1E, 0xDB, 5}}},
      {"runs without attribute use 07",
       ".draw 2*a 4f:1*b",
       Bytes({0x1B, 0x07, 'a', 2, 0x4F, 'b', 1}),
       {{0x07, 'a', 2}, {0x4F, 'b', 1}}},
      {"hex character",
       ".draw 2*#b0 1*#",
       Bytes({0x00, 0xB0, 2, '#', 1}),
       {{kNormal, 0xB0, 2}, {kNormal, '#', 1}}},
      {"blanks between runs",
       ".draw \t 1*a\t\t1*b  ",
       Bytes({0x00, 'a', 1, 'b', 1}),
       {{kNormal, 'a', 1}, {kNormal, 'b', 1}}},
      {"count above 255 is split",
       ".draw 600*=",
       Bytes({0x00, '=', 255, '=', 255, '=', 90}),
       {{kNormal, '=', 255}, {kNormal, '=', 255}, {kNormal, '=', 90}}},
      {"coloured split repeats the attribute",
       ".draw 1F:256*-",
       Bytes({0x1B, 0x1F, '-', 255, 0x1F, '-', 1}),
       {{0x1F, '-', 255}, {0x1F, '-', 1}}},
      {"count 13 is escaped", ".draw 13*A", Bytes({0x00, 'A', 0, 0, '3'}), {{kNormal, 'A', 13}}},
      {"character 0x0D is escaped",
       ".draw 2*#0D",
       Bytes({0x00, 0, 0, '3', 2}),
       {{kNormal, 0x0D, 2}}},
      {"attribute 0x0D is escaped",
       ".draw 0D:1*x",
       Bytes({0x1B, 0, 0, '3', 'x', 1}),
       {{0x0D, 'x', 1}}},
      {"a zero before a non-zero stays single",
       ".draw 1*#00",
       Bytes({0x00, 0, 1}),
       {{kNormal, 0, 1}}},
      {"a zero before a zero is escaped",
       ".draw 00:3*#00",
       Bytes({0x1B, 0, 0, '0', 0, 3}),
       {{0x00, 0, 3}}},
      {"a zero before an escaped 0x0D is escaped",
       ".draw 13*#00",
       Bytes({0x00, 0, 0, '0', 0, 0, '3'}),
       {{kNormal, 0, 13}}},
      {"zeros in the next run",
       ".draw 1*a 00:1*#00",
       Bytes({0x1B, 0x07, 'a', 1, 0, 0, '0', 0, 1}),
       {{0x07, 'a', 1}, {0x00, 0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = StoredLines(c.source);
    // Later lines index lines[0], so a source that stores nothing has to stop the test here.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.stored + "\r");
    // The stored bytes and the decoded runs are checked apart: a wrong escape that the decoder
    // happened to accept would still fail the comparison above.
    EXPECT_EQ(DecodedRuns(c.source), c.runs);
  }
}

// The text spells each run out: "aa", one blank for code 9, three blanks for code 0, then "b",
// which makes four blanks in a row. Attributes leave no trace in it.
TEST(DrawTest, TextOfADrawingLine) {
  const makebook::Book book = makebook::ParseBook(".draw 2*a 1*#09 1F:3*#00 1*b\n").book;
  ASSERT_EQ(book.lines.size(), 1u);
  EXPECT_EQ(book.lines[0].text, "aa    b");  // codes below 0x20 read as blanks
}

// Columns count characters from 1, and ".draw " takes six, so the first run stands at column 7.
// Two digits and a colon are needed for an attribute: in "1G:3*x" the 1 is read as a count and the
// error falls on the G at column 8. Likewise "#4" is no hex code, so "#" is taken as the character
// and the 4 behind it is refused at column 10.
TEST(DrawTest, BadRuns) {
  const struct {
    const char* name;
    std::string source;
    std::string message;
  } cases[] = {
      {"no runs", ".draw  \n",
       "book:1:7: error: .draw needs at least one run, COUNT*CHAR or AA:COUNT*CHAR"},
      {"no count", ".draw *x\n",
       "book:1:7: error: a run is COUNT*CHAR or AA:COUNT*CHAR; expected a count here"},
      {"count zero", ".draw 1*a 0*x\n", "book:1:11: error: a run count is 1 to 65,535"},
      {"count too large", ".draw 65536*x\n", "book:1:7: error: a run count is 1 to 65,535"},
      {"no star", ".draw 3x\n", "book:1:8: error: expected \"*\" after the run count"},
      {"attribute not hex", ".draw 1G:3*x\n",
       "book:1:8: error: expected \"*\" after the run count"},
      {"no character", ".draw 3*\n",
       "book:1:9: error: expected the run's character after \"*\" (#HH gives a code in hex)"},
      {"blank character", ".draw 3*  1*x\n",
       "book:1:9: error: a run's character cannot be a blank; write #20 for a space, #09 for a "
       "tab"},
      {"two characters", ".draw 3*ab\n",
       "book:1:10: error: expected a space or the end of the line after a run"},
      {"one hex digit", ".draw 3*#4\n",
       "book:1:10: error: expected a space or the end of the line after a run"},
      {"character without a code", ".draw 3*\u20AC\n",
       "book:1:9: error: \"\u20AC\" (U+20AC) has no code in code page 437"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> messages = makebook_test::CompileMessages(c.source);
    // One fault gives one message, even though the bad line was the only one and the book is left
    // without any.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.message);
  }
}

}  // namespace
