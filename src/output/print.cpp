#include "output/print.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "manuscript/manuscript.h"
#include "output/output_range.h"
#include "screen/keys.h"
#include "screen/writer.h"
#include "viewer/dialog.h"
#include "viewer/status.h"

namespace output {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kFormFeed = '\x0C';
constexpr int16_t kShortestPage = 13;
constexpr int16_t kLongestPage = 199;
constexpr size_t kPageLengthMost = 8;  // characters of the answer read
constexpr int kPageNumberWidth = 73;

// Holds the printer's job for the command: whatever way the command ends
// (Esc, N at a page, a quit), the job is ended with what it holds.
class JobInProgress {
 public:
  explicit JobInProgress(platform::PrinterChannel& printer) : printer_(printer) {
    printer_.BeginJob();
  }
  ~JobInProgress() {
    if (!ended_) printer_.EndJob();
  }
  JobInProgress(const JobInProgress&) = delete;
  JobInProgress& operator=(const JobInProgress&) = delete;

  platform::JobReport End() {
    ended_ = true;
    return printer_.EndJob();
  }

 private:
  platform::PrinterChannel& printer_;
  bool ended_ = false;
};

void ShowPrintingNotice(viewer::Viewer& v) {
  viewer::ShowOnBottomRow(v, screen::MakeAttr(14, 1), "  PRINTING (press Esc to cancel)  ");
}

// One job's pages: the count of lines on the page, the breaks, the headers.
// Each step returns false once the job is to stop (N at "Continue with
// next page", the run over, a write stopped by Esc).
class Pages {
 public:
  Pages(viewer::Viewer& v, OutputState& st, bool pause) : v_(v), st_(st), pause_(pause) {
    const manuscript::Manuscript& book = v.book;
    if (manuscript::SectionCount(book) > 0) {
      before_first_section_ = static_cast<int>(manuscript::SectionStart(book, 1)) - 1;
    }
  }

  void Start() {
    Send(PageLengthCode(st_.Codes, st_.PageLength));
    Send(PageHeader(page_));
  }

  // A full page ends: on an HP printer with its empty foot lines, on an
  // Epson printer with a form feed.
  bool BreakIfFull() {
    if (lines_ != st_.PageLength - 2 * kHeaderLines) return true;
    if (st_.Codes.hp) {
      for (int k = 0; k < kHeaderLines; ++k) Send(kLineEnd);
    } else {
      Send(std::string(1, kFormFeed));
    }
    return NextPage();
  }

  bool PrintLine(int n, std::string_view text) {
    for (const char c : text) {
      if (!PrintChar(n, static_cast<uint8_t>(c))) return false;
    }
    Send(kLineEnd);
    ++lines_;
    return true;
  }

  void CompleteLastPage() {
    for (int k = lines_ + 1; k <= st_.PageLength - kHeaderLines; ++k) Send(kLineEnd);
  }

 private:
  void Send(std::string_view bytes) { v_.os.printer.Write(bytes); }

  bool PrintChar(int n, uint8_t c) {
    const PrinterCodes& codes = st_.Codes;
    switch (c) {
      case manuscript::kBoldOn:
        Send(codes.bold_on);
        return true;
      case manuscript::kBoldOff:
        Send(codes.bold_off);
        return true;
      case manuscript::kItalicOn:
        Send(codes.italic_on);
        return true;
      case manuscript::kItalicOff:
        Send(codes.italic_off);
        return true;
      case manuscript::kUnderlineOn:
        Send(codes.underline_on);
        return true;
      case manuscript::kUnderlineOff:
        Send(codes.underline_off);
        return true;
      case '\r':
        Send(kLineEnd);
        return true;
      case manuscript::kTab:
        Send("        ");
        return true;
      case manuscript::kFormFeed:
        return BreakByFormFeed();
      case manuscript::kPageBreakMark:
        // No empty page after a header, and none for the mark just before
        // the first section.
        if (lines_ == 0 || n == before_first_section_) return true;
        return BreakByFormFeed();
      default: {
        const char out = static_cast<char>(st_.AltLineDrawing ? LineDrawingSubstitute(c) : c);
        Send(std::string_view(&out, 1));
        return true;
      }
    }
  }

  bool BreakByFormFeed() {
    Send(std::string(1, kFormFeed));
    return NextPage();
  }

  bool NextPage() {
    if (v_.os.printer.Stopped()) return false;
    ++page_;
    if (pause_) {
      viewer::AskYesNo(v_, "Continue with next page", st_.ContinueAnswer);
      if (viewer::RunIsOver(v_) || !st_.ContinueAnswer) return false;
      ShowPrintingNotice(v_);
    }
    Send(PageHeader(page_));
    lines_ = 0;
    return true;
  }

  viewer::Viewer& v_;
  OutputState& st_;
  bool pause_;
  int before_first_section_ = -1;
  uint16_t page_ = 1;
  int lines_ = 0;
};

// H or E (Enter as E); nothing after Esc.
std::optional<bool> AskFamilyIsHp(viewer::Viewer& v) {
  const viewer::QuestionScope scope(v);
  const uint8_t key = viewer::AskOneKey(
      v, {.text = " <H>ewlett Packard laser compatible or <E>pson dot matrix compatible ? E ",
          .attr = v.state.PromptAttr,
          .back = 2,
          .accepted = "\rHE\x1b"});
  if (viewer::RunIsOver(v) || key == platform::keys::kEsc.code) return std::nullopt;
  return key == 'H';
}

// The answer as a 16-bit decimal number, or nothing.
std::optional<int16_t> ReadPageLength(std::string answer) {
  if (answer.size() > kPageLengthMost) answer.resize(kPageLengthMost);
  int16_t value = 0;
  const char* end = answer.data() + answer.size();
  const auto [ptr, ec] = std::from_chars(answer.data(), end, value);
  if (answer.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The range and the page length, asked again until the length is one that
// can be printed; false after Esc at either.
bool AskRangeAndPageLength(viewer::Viewer& v, OutputState& st) {
  int16_t& length = st.PageLength;
  for (;;) {
    if (!AskOutputRange(v)) return false;
    const viewer::PromptAnswer answer =
        viewer::PromptLine(v, "Printing page length: ", std::to_string(length));
    if (viewer::RunIsOver(v) || answer.Cancelled()) return false;
    const std::optional<int16_t> typed = ReadPageLength(answer.text);
    length = typed.value_or(kDefaultPageLength);
    if (typed && length >= kShortestPage && length <= kLongestPage) return true;
  }
}

// How the lines of a job ended: all printed (or N at a pause), Esc (read
// between lines, or taken by a write that waited for room; or a quit that
// it left for the key loop), the run over.
enum class Printed { kDone, kCancelled, kRunOver };

// Why a step of the pages stopped the job.
Printed StoppedBy(viewer::Viewer& v) {
  if (viewer::RunIsOver(v)) return Printed::kRunOver;
  return v.os.printer.Stopped() ? Printed::kCancelled : Printed::kDone;
}

Printed PrintLines(viewer::Viewer& v, OutputState& st, bool pause) {
  Pages pages(v, st, pause);
  pages.Start();
  const manuscript::LineRange range = v.state.OutputRange;
  for (int n = range.first; n <= range.last; ++n) {
    // A write stopped while it waited for room took its Esc (or left its
    // quit for the key loop): no look at the keys that would throw one away.
    if (v.os.printer.Stopped()) return Printed::kCancelled;
    const bool esc = screen::PollKey(v.screen) == platform::keys::kEsc;
    if (viewer::RunIsOver(v)) return Printed::kRunOver;
    if (esc) return Printed::kCancelled;
    if (!pages.BreakIfFull()) return StoppedBy(v);
    const std::optional<std::string> text = OutputLine(v, static_cast<uint16_t>(n));
    if (text && !pages.PrintLine(n, *text)) return StoppedBy(v);
  }
  pages.CompleteLastPage();
  return Printed::kDone;
}

// The job, then its end: the status line again, and when a write failed
// on the way (the printer took only part of the job) the bell and the
// count of what it took. Esc and a quit end it without a word.
void PrintRange(viewer::Viewer& v, OutputState& st, bool pause) {
  JobInProgress job(v.os.printer);
  const Printed printed = PrintLines(v, st, pause);
  if (printed == Printed::kRunOver) return;
  const platform::JobReport report = job.End();
  viewer::DrawTitleAndStatus(v);
  if (printed == Printed::kCancelled || !report.Failed()) return;
  screen::Beep(v.screen);
  viewer::WaitEscMessage(v, "Printer error: " + std::to_string(report.sent) + " of " +
                                std::to_string(report.given) + " bytes sent");
}

}  // namespace

PrinterCodes CodesOf(bool hp) {
  if (hp) {
    return {true, "\x1b(s5B", "\x1b(s0B", "\x1b(s1S", "\x1b(s0S", "\x1b&dD", "\x1b&d@"};
  }
  return {false,
          "\x1b"
          "E",
          "\x1b"
          "F",
          "\x1b"
          "4",
          "\x1b"
          "5",
          std::string("\x1b-\x01", 3),
          std::string("\x1b-\x00", 3)};
}

std::string PageLengthCode(const PrinterCodes& codes, int16_t length) {
  if (codes.hp) return "\x1b&l" + std::to_string(length) + "P";
  return std::string(
             "\x1b"
             "C") +
         static_cast<char>(length);
}

std::string PageHeader(uint16_t page) {
  std::string number = std::to_string(page);
  std::string header(
      static_cast<size_t>(std::max(0, kPageNumberWidth - static_cast<int>(number.size()))), ' ');
  header += number + ".";
  for (int k = 0; k < kHeaderLines; ++k) header += kLineEnd;
  return header;
}

uint8_t LineDrawingSubstitute(uint8_t ch) {
  switch (ch) {
    case 0xC4:  // ─
    case 0xCD:  // ═
      return '-';
    case 0xB3:  // │
    case 0xBA:  // ║
      return '|';
    case 0xBF:  // ┐
    case 0xBB:  // ╗
    case 0xDA:  // ┌
    case 0xC9:  // ╔
    case 0xC0:  // └
    case 0xC8:  // ╚
    case 0xD9:  // ┘
    case 0xBC:  // ╝
    case 0xC5:  // ┼
    case 0xCE:  // ╬
    case 0xCC:  // ╠
    case 0xB9:  // ╣
    case 0xC3:  // ├
    case 0xB4:  // ┤
      return '+';
    default:
      return ch;
  }
}

void PrintManuscript(viewer::Viewer& v, OutputState& st) {
  bool pause = false;
  if (!v.os.printer.IsReady()) {
    screen::Beep(v.screen);
    viewer::WaitEscMessage(v, "Printer not ready");
    return;
  }
  const std::optional<bool> hp = AskFamilyIsHp(v);
  if (!hp) return;
  st.Codes = CodesOf(*hp);
  st.PageLength = kDefaultPageLength;
  if (!AskRangeAndPageLength(v, st)) return;
  viewer::AskYesNo(v, "Pause after each page", pause);
  if (viewer::RunIsOver(v)) return;
  viewer::AskYesNo(v, "Use alternative line drawing characters", st.AltLineDrawing);
  if (viewer::RunIsOver(v)) return;
  ShowPrintingNotice(v);
  PrintRange(v, st, pause);
}

}  // namespace output
