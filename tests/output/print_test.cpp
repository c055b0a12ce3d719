// Printing, run headless through the whole viewer on the headless printer,
// which collects each job's bytes: the page-length codes, headers, breaks by
// count, form feed and "~", emphasis codes, line drawing substitutes, the
// page length prompt and every way a job ends.
#include "output/print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/book_builder.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"
#include "waits.h"

namespace {

using output_test::WhenShown;
using support::ViewerHarness;

constexpr char kEsc = '\x1b';
const std::string kCrLf = "\r\n";

support::BookBuilder Numbered(int count) {
  support::BookBuilder b;
  b.Title("Print book").Output(1);
  for (int k = 1; k <= count; ++k) b.Line("line " + std::to_string(k));
  return b;
}

void StartOnPage(ViewerHarness& h) {
  if (manuscript::SectionNameCount(h.v.book) >= 2) h.terminal.PushChar('\r');
  ASSERT_FALSE(h.Start());
}

std::string Lines(int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += kCrLf;
  return out;
}

// P, the family, W, the page length typed (Enter keeps 66), no pause, and
// the line drawing answer.
std::string PrintKeys(char family, const std::string& length = "", char alt = '\r') {
  return std::string("p") + family + "w" + length + "\r" + "\r" + alt;
}

const std::string& OnlyJob(ViewerHarness& h) {
  EXPECT_EQ(h.os.printer.jobs.size(), 1u);
  EXPECT_FALSE(h.os.printer.in_job);
  EXPECT_EQ(h.os.printer.stray, "");
  static const std::string none;
  return h.os.printer.jobs.empty() ? none : h.os.printer.jobs.front();
}

// The empty lines that complete a page of 66 holding `lines` text lines.
std::string Fill(int lines) {
  return Lines(66 - 6 - lines);
}

std::string Header(int page) {
  return output::PageHeader(static_cast<uint16_t>(page));
}

TEST(PrintManuscript, TenLinesMakeOnePageOf66LinesWithoutAFinalFormFeed) {
  for (const char family : {'e', 'h'}) {
    SCOPED_TRACE(family);
    ViewerHarness h(Numbered(10).Build());
    StartOnPage(h);
    h.Type(PrintKeys(family));
    const std::string code = family == 'h' ? "\x1b&l66P"
                                           : "\x1b"
                                             "CB";
    std::string text;
    for (int k = 1; k <= 10; ++k) text += "line " + std::to_string(k) + kCrLf;
    const std::string& job = OnlyJob(h);
    EXPECT_EQ(job, code + Header(1) + text + Fill(10));
    EXPECT_EQ(std::count(job.begin(), job.end(), '\n'), 66);
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
  }
}

TEST(PrintManuscript, TheCodesAndTheHeader) {
  EXPECT_EQ(output::PageLengthCode(output::CodesOf(true), 66), "\x1b\x26\x6c\x36\x36\x50");
  EXPECT_EQ(output::PageLengthCode(output::CodesOf(false), 66), "\x1b\x43\x42");
  EXPECT_EQ(output::PageLengthCode(output::CodesOf(true), 199), "\x1b&l199P");
  EXPECT_EQ(output::PageLengthCode(output::CodesOf(false), 13), "\x1b\x43\x0d");
  EXPECT_EQ(Header(2), std::string(72, ' ') + "2." + Lines(6));
  EXPECT_EQ(Header(12), std::string(71, ' ') + "12." + Lines(6));
  EXPECT_EQ(output::CodesOf(false).underline_on, std::string("\x1b-\x01", 3));
  EXPECT_EQ(output::CodesOf(false).underline_off, std::string("\x1b-\x00", 3));
}

// 54 lines fill a page of 66; the 55th starts page 2, on HP after six empty
// lines, on Epson after a form feed.
TEST(PrintManuscript, TheFiftyFifthLineStartsTheSecondPage) {
  for (const char family : {'e', 'h'}) {
    SCOPED_TRACE(family);
    ViewerHarness h(Numbered(55).Build());
    StartOnPage(h);
    h.Type(PrintKeys(family));
    std::string page1;
    for (int k = 1; k <= 54; ++k) page1 += "line " + std::to_string(k) + kCrLf;
    const std::string code = family == 'h' ? "\x1b&l66P"
                                           : "\x1b"
                                             "CB";
    const std::string brk = family == 'h' ? Lines(6) : "\x0C";
    EXPECT_EQ(OnlyJob(h), code + Header(1) + page1 + brk + Header(2) + "line 55" + kCrLf + Fill(1));
  }
}

TEST(PrintManuscript, FormFeedAndTildeBreakThePage) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<uint16_t> sections;
    std::string body;  // after the page-length code and the first header
  };
  const std::string p2 = "\x0C" + Header(2);
  const std::vector<Case> cases = {
      {"~ first on a page: nothing", {"~top", "b"}, {}, "top\r\nb\r\n" + Fill(2)},
      {"form feed first on a page: a page of its header only",
       {"\x0C"
        "top"},
       {},
       p2 + "top\r\n" + Fill(1)},
      {"~ inside a line: the rest on the next page",
       {"a", "b~c"},
       {},
       "a\r\nb" + p2 + "c\r\n" + Fill(1)},
      {"~ on the line just before the first section: nothing",
       {"a", "b~", "c"},
       {3},
       "a\r\nb\r\nc\r\n" + Fill(3)},
      {"~ on another line before a section breaks",
       {"a", "b~", "c", "d"},
       {4},
       "a\r\nb" + p2 + "\r\nc\r\nd\r\n" + Fill(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::BookBuilder b;
    b.Title("Breaks").Output(1);
    for (const std::string& line : c.lines) b.Line(line);
    for (const uint16_t first : c.sections) b.Section("S", first);
    ViewerHarness h(b.Build());
    StartOnPage(h);
    h.v.state.TopLine = 1;
    h.Type(PrintKeys('e'));
    EXPECT_EQ(OnlyJob(h),
              "\x1b"
              "CB" +
                  Header(1) + c.body);
  }
}

TEST(PrintManuscript, EmphasisBecomesTheFamilysCodesAfterTheMargin) {
  support::BookBuilder b;
  b.Title("Bold").Output(3).Margin(5);
  b.Line(
      "a \x06"
      "bold\x05 word");
  b.Line("-C-not printed, not counted");
  ViewerHarness h(b.Build());
  StartOnPage(h);
  h.Type(PrintKeys('h'));
  EXPECT_EQ(OnlyJob(h), "\x1b&l66P" + Header(1) +
                            "     a \x1b(s5B"
                            "bold\x1b(s0B word\r\n" +
                            Fill(1));
}

// A single-line box, with a ┬ in its top, as a drawing line.
TEST(PrintManuscript, AlternativeLineDrawingCharacters) {
  support::BookBuilder b;
  b.Title("Box").Output(1);
  b.Line(std::string("\0\xDA\1\xC4\2\xC2\1\xC4\2\xBF\1", 11));
  b.Line(std::string("\0\xB3\1 \5\xB3\1", 7));
  b.Line(std::string("\0\xC0\1\xC4\5\xD9\1", 7));
  for (const bool alt : {true, false}) {
    SCOPED_TRACE(alt);
    ViewerHarness h(b.Build());
    StartOnPage(h);
    h.Type(PrintKeys('e', "", alt ? 'y' : 'n'));
    const std::string box =
        alt ? "+--\xC2--+\r\n|     |\r\n+-----+\r\n"
            : "\xDA\xC4\xC4\xC2\xC4\xC4\xBF\r\n\xB3     \xB3\r\n\xC0\xC4\xC4\xC4\xC4\xC4\xD9\r\n";
    EXPECT_EQ(OnlyJob(h),
              "\x1b"
              "CB" +
                  Header(1) + box + Fill(3));
    EXPECT_EQ(h.run.output.AltLineDrawing, alt);
  }
}

TEST(PrintManuscript, TheEighteenSubstitutes) {
  const std::string from =
      "\xC4\xCD\xB3\xBA\xBF\xBB\xDA\xC9\xC0\xC8\xD9\xBC\xC5\xCE\xCC\xB9\xC3\xB4";
  std::string to;
  for (const char c : from)
    to += static_cast<char>(output::LineDrawingSubstitute(static_cast<uint8_t>(c)));
  EXPECT_EQ(to, "--||++++++++++++++");
  for (const int c : {0xC2, 0xC1, 0xCB, 0xCA, 0xB0, 0xDB, int{'a'}, int{'+'}}) {
    EXPECT_EQ(output::LineDrawingSubstitute(static_cast<uint8_t>(c)), c);
  }
}

// 12, 200 and letters bring the range question back (letters offering 66,
// a number out of range offering itself); 13 and 199 are printed.
TEST(PrintManuscript, ThePageLengthMustLieBetween13And199) {
  struct Case {
    const char* name;
    std::string typed;
    bool accepted;
    std::string offered_again;
  };
  const std::vector<Case> cases = {
      {"12", "12", false, "12"},       {"13", "13", true, ""},
      {"199", "199", true, ""},        {"200", "200", false, "200"},
      {"letters", "abc", false, "66"}, {"a number and letters", "70x", false, "66"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(Numbered(1).Build());  // one page, whatever its length
    StartOnPage(h);
    std::string asked;
    h.WhenWaiting([&] {
      asked = support::RowText(h.mem(), 25, 1, 67);
      h.terminal.PushChar('w');
      h.WhenWaiting([&] {
        asked += "|" + support::RowText(h.mem(), 25, 1, 26);
        h.terminal.PushString("66\r\r\r");
      });
    });
    h.Type(PrintKeys('h', c.typed).substr(0, 3 + c.typed.size() + 1));
    const std::string& job = OnlyJob(h);
    const int16_t length = c.accepted ? static_cast<int16_t>(std::stoi(c.typed)) : 66;
    EXPECT_EQ(job.substr(0, output::PageLengthCode(output::CodesOf(true), length).size()),
              output::PageLengthCode(output::CodesOf(true), length));
    EXPECT_EQ(std::count(job.begin(), job.end(), '\n'), length);
    if (c.accepted) {
      EXPECT_EQ(asked.substr(0, 30), " Pause after each page ? (Y/N)");
    } else {
      EXPECT_EQ(asked,
                " <W>hole manuscript, <S>ection only, or s<C>reen only ? (or Esc) S |"
                " Printing page length: " +
                    (c.offered_again + "   ").substr(0, 3));
    }
  }
}

TEST(PrintManuscript, APrinterThatIsNotReadyRingsAndSendsNothing) {
  ViewerHarness h(Numbered(3).Build());
  StartOnPage(h);
  h.os.printer.ready = false;
  std::string shown;
  h.WhenWaiting([&] {
    shown = support::RowText(h.mem(), 25, 1, 34);
    h.terminal.PushChar(kEsc);
  });
  h.Type("p");
  EXPECT_EQ(shown, "  Printer not ready.  Press Esc.  ");
  EXPECT_EQ(h.terminal.BeepCount(), 1);
  EXPECT_TRUE(h.os.printer.jobs.empty());
  // Asked before every job.
  h.os.printer.ready = true;
  h.Type(PrintKeys('e'));
  EXPECT_EQ(h.os.printer.ready_checks, 2);
  EXPECT_EQ(h.os.printer.jobs.size(), 1u);
}

TEST(PrintManuscript, EscAtAQuestionSendsNothing) {
  for (const std::string keys : {"p\x1b", "pe\x1b", "pew\x1b"}) {
    SCOPED_TRACE(keys.size());
    ViewerHarness h(Numbered(3).Build());
    StartOnPage(h);
    h.Type(keys);
    EXPECT_TRUE(h.os.printer.jobs.empty());
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
  }
}

TEST(PrintManuscript, TheFamilyQuestion) {
  ViewerHarness h(Numbered(3).Build());
  StartOnPage(h);
  const std::string text =
      " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? E ";
  h.WhenWaiting([&] {
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, static_cast<int>(text.size())), text);
    EXPECT_EQ(h.mem().cursor_column, static_cast<int>(text.size()) - 1);
    h.terminal.PushString("x\rw\r\r\r");  // other keys ignored; Enter is Epson
  });
  h.Type("p");
  EXPECT_EQ(OnlyJob(h).substr(0, 3),
            "\x1b"
            "CB");
}

// Esc between lines ends the job where it is, the page not completed; the
// printing notice stood on the bottom row meanwhile.
TEST(PrintManuscript, EscWhilePrintingEndsTheJobAtOnce) {
  ViewerHarness h(Numbered(100).Build());
  StartOnPage(h);
  std::string notice;
  h.WhenWaiting([&] {
    notice = support::RowText(h.mem(), 25, 1, 34);
    EXPECT_EQ(support::AttrRuns(h.mem(), 25), "1E*80");  // the rest of the row blank
    h.WhenWaiting([&] { h.terminal.PushChar(kEsc); });   // at the look before line 2
  });
  h.Type(PrintKeys('e'));
  EXPECT_EQ(notice, "  PRINTING (press Esc to cancel)  ");
  EXPECT_EQ(OnlyJob(h),
            "\x1b"
            "CB" +
                Header(1) + "line 1\r\n");
  EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
}

// With a pause after each page, N at "Continue with next page" ends the job
// there; Y goes on. The answer is kept as the next default.
TEST(PrintManuscript, PauseAfterEachPage) {
  for (const char answer : {'n', 'y'}) {
    SCOPED_TRACE(answer);
    ViewerHarness h(Numbered(60).Build());
    StartOnPage(h);
    bool asked = false;
    WhenShown(h, " Continue with next page ? (Y/N) Y ", [&] {
      asked = true;
      h.terminal.PushChar(answer);
    });
    h.Type("pew\ry\r");
    std::string page1;
    for (int k = 1; k <= 54; ++k) page1 += "line " + std::to_string(k) + kCrLf;
    std::string expected =
        "\x1b"
        "CB" +
        Header(1) + page1 + "\x0C";
    if (answer == 'y') {
      expected += Header(2);
      for (int k = 55; k <= 60; ++k) expected += "line " + std::to_string(k) + kCrLf;
      expected += Fill(6);
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(OnlyJob(h), expected);
    EXPECT_EQ(h.run.output.ContinueAnswer, answer == 'y');
  }
}

// A quit while printing ends the job with what it holds.
TEST(PrintManuscript, AQuitWhilePrintingEndsTheJob) {
  ViewerHarness h(Numbered(100).Build());
  StartOnPage(h);
  h.WhenWaiting([&] { h.WhenWaiting([&] { h.terminal.PushQuit(); }); });
  h.Type(PrintKeys('e'));
  EXPECT_TRUE(h.Ended());
  EXPECT_EQ(OnlyJob(h),
            "\x1b"
            "CB" +
                Header(1) + "line 1\r\n");
}

// A printer that stops taking bytes during the job (it went away, its
// device is full): the job goes on to its end, then the bell and the count
// of what it took, until Esc. A job it takes whole, or one ended by Esc,
// ends as ever: the status line, no bell.
TEST(PrintManuscript, BytesThePrinterDidNotTakeAreToldAfterTheJob) {
  std::string job =
      "\x1b"
      "CB" +
      Header(1);
  for (int k = 1; k <= 10; ++k) job += "line " + std::to_string(k) + kCrLf;
  job += Fill(10);
  const std::string of_all = " of " + std::to_string(job.size()) + " bytes sent.  Press Esc.  ";
  struct Case {
    const char* name;
    size_t takes;
    bool esc_at_line_2;
    std::string told;  // "" for nothing
  };
  const std::vector<Case> cases = {
      {"nothing taken", 0, false, "  Printer error: 0" + of_all},
      {"100 bytes taken", 100, false, "  Printer error: 100" + of_all},
      {"all but the last byte", job.size() - 1, false,
       "  Printer error: " + std::to_string(job.size() - 1) + of_all},
      {"the whole job", job.size(), false, ""},
      {"Esc after bytes were lost", 10, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(Numbered(10).Build());
    StartOnPage(h);
    h.os.printer.takes = c.takes;
    std::string shown;
    if (c.esc_at_line_2) {
      h.WhenWaiting([&] { h.WhenWaiting([&] { h.terminal.PushChar(kEsc); }); });
    } else {
      WhenShown(h, "  Printer error: ", [&] {
        shown = support::RowText(h.mem(), 25, 1, static_cast<int>(c.told.size()));
        h.terminal.PushChar(kEsc);
      });
    }
    h.Type(PrintKeys('e'));
    EXPECT_EQ(shown, c.told);
    EXPECT_EQ(h.terminal.BeepCount(), c.told.empty() ? 0 : 1);
    EXPECT_EQ(OnlyJob(h), job.substr(0, c.takes));
    EXPECT_EQ(support::RowText(h.mem(), 25, 1, 4), " L: ");
    EXPECT_FALSE(h.Ended());
  }
}

TEST(PrintManuscript, TheBooksPermissionDecides) {
  for (const uint8_t permission : {0, 1, 2, 3}) {
    SCOPED_TRACE(permission);
    support::BookBuilder b = Numbered(3);
    b.Output(permission);
    ViewerHarness h(b.Build());
    StartOnPage(h);
    h.Type(PrintKeys('e'));
    EXPECT_EQ(h.os.printer.jobs.size(), permission % 2 == 1 ? 1u : 0u);
  }
}

}  // namespace
