#include "viewer/page.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "manuscript/line_decoding.h"
#include "screen/console.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "viewer/startup.h"
#include "viewer/status.h"

namespace viewer {
namespace {

constexpr int kLastColumn = platform::kColumns;

// One line on its way onto one screen row.
struct LineDraw {
  Viewer& v;
  int row;
  uint16_t p = 0;          // the next byte of the stored line
  bool drawing = false;    // drawn from runs instead of text
  bool fragments = false;  // bytes 0x7F..0xFE stand for dictionary fragments
  uint8_t attr = 0;        // the current attribute A
  int column = 1;          // where the next item goes (c)
  manuscript::LineKind kind = manuscript::LineKind::kText;
  // The last run read whole; the columns that sideways scrolling leaves
  // before the first shown run are filled with it.
  manuscript::Run last_run{};
};

uint8_t Byte(const LineDraw& d, uint32_t offset) {
  return manuscript::TextByte(d.v.book, offset);
}

bool AtLineEnd(const LineDraw& d, uint16_t p) {
  return Byte(d, p) == manuscript::layout::kLineEnd;
}

bool IsFragment(const LineDraw& d, uint8_t b) {
  return d.fragments && manuscript::IsFragmentCode(b);
}

// Writes count copies of ch in attr from column on, never past column 80.
void WriteRun(LineDraw& d, int column, int count, uint8_t attr, uint8_t ch) {
  count = std::min(count, kLastColumn + 1 - column);
  if (count > 0) screen::FillAt(d.v.screen, column, d.row, attr, ch, count);
}

// The hidden prefixes of a text line: "-C-", or a link up to its first "]".
void SkipHiddenPrefix(LineDraw& d) {
  if (Byte(d, d.p) == '-' && Byte(d, d.p + 1u) == 'C' && Byte(d, d.p + 2u) == '-') {
    d.p = static_cast<uint16_t>(d.p + 3);
  } else if (Byte(d, d.p) == '[' && Byte(d, d.p + 1u) == 'X') {
    uint16_t q = static_cast<uint16_t>(d.p + 2);
    while (!AtLineEnd(d, q) && Byte(d, q) != ']') ++q;
    d.p = AtLineEnd(d, q) ? q : static_cast<uint16_t>(q + 1);
  }
}

// Columns the text byte b takes on screen.
int TextWidth(const LineDraw& d, uint8_t b) {
  if (b == manuscript::kTab) return 8;
  if (IsFragment(d, b)) return static_cast<int>(manuscript::Fragment(b).size());
  if (manuscript::IsEmphasisCode(b) || b == manuscript::kPageBreakMark) return 0;
  return 1;
}

// Reads the run at q into last_run; nothing for an incomplete one.
std::optional<manuscript::Run> NextRun(LineDraw& d, uint16_t& q) {
  std::optional<manuscript::Run> run =
      manuscript::DecodeRun(d.v.book, q, d.kind, d.v.state.NormalAttr);
  if (run) d.last_run = *run;
  return run;
}

// Steps over the part of the line that side scrolling hides; `shown` is the
// number of columns the line has used before it (the margin of a text line).
// false when the whole line is hidden. Emphasis codes met on the way do not
// change the attribute.
bool SkipHiddenColumns(LineDraw& d, int shown) {
  const int side = d.v.state.SideScroll;
  uint16_t q = d.p;
  while (!AtLineEnd(d, q) && shown <= side) {
    if (d.drawing) {
      if (const std::optional<manuscript::Run> run = NextRun(d, q)) shown += run->count;
    } else {
      shown += TextWidth(d, Byte(d, q));
      ++q;
    }
  }
  if (AtLineEnd(d, q) && shown <= side) return false;
  d.p = q;
  d.column = shown - side + 1;
  WriteRun(d, 1, d.column - 1, d.last_run.attr, d.last_run.ch);
  return true;
}

void SetEmphasis(LineDraw& d, uint8_t b) {
  const ViewerState& st = d.v.state;
  switch (b) {
    case manuscript::kBoldOn:
      d.attr = st.BoldAttr;
      break;
    case manuscript::kItalicOn:
      d.attr = st.ItalicAttr;
      break;
    case manuscript::kUnderlineOn:
      d.attr = st.UnderlineAttr;
      break;
    default:
      d.attr = st.NormalAttr;
      break;
  }
}

void DrawRuns(LineDraw& d) {
  while (!AtLineEnd(d, d.p)) {
    const std::optional<manuscript::Run> run = NextRun(d, d.p);
    if (run && d.column <= kLastColumn) {
      const int k = std::min<int>(run->count, kLastColumn + 1 - d.column);
      WriteRun(d, d.column, k, run->attr, run->ch);
      d.column += k;
    }
  }
}

// A character that takes one column and shows itself (a form feed as a blank).
bool IsPlain(const LineDraw& d, uint8_t b) {
  return b != manuscript::layout::kLineEnd && b != manuscript::kTab &&
         b != manuscript::kPageBreakMark && !manuscript::IsEmphasisCode(b) && !IsFragment(d, b);
}

// The plain characters from p on, as many as fit on the row, written as one
// block; p is left on the last of them.
void DrawPlainRun(LineDraw& d) {
  std::array<char, kLastColumn> chars{};
  int count = 0;
  for (;;) {
    const uint8_t b = Byte(d, d.p);
    chars[static_cast<size_t>(count++)] = static_cast<char>(b == manuscript::kFormFeed ? ' ' : b);
    if (d.column + count > kLastColumn || !IsPlain(d, Byte(d, d.p + 1u))) break;
    ++d.p;
  }
  screen::WriteAt(d.v.screen, d.column, d.row, d.attr,
                  std::string_view(chars.data(), static_cast<size_t>(count)));
  d.column += count;
}

// The text items from p to the line end, or to the first character that
// finds no column left (p is then on the byte after it).
void DrawText(LineDraw& d) {
  for (; !AtLineEnd(d, d.p); ++d.p) {
    const uint8_t b = Byte(d, d.p);
    if (manuscript::IsEmphasisCode(b)) {
      SetEmphasis(d, b);
    } else if (b == manuscript::kTab) {
      WriteRun(d, d.column, 8, d.attr, ' ');
      d.column += 8;
    } else if (IsFragment(d, b)) {
      const std::string_view fragment = manuscript::Fragment(b);
      const int length = static_cast<int>(fragment.size());
      if (d.column + length - 1 <= kLastColumn) {
        screen::WriteAt(d.v.screen, d.column, d.row, d.attr, fragment);
        d.column += length;
      }
    } else if (d.column > kLastColumn) {
      ++d.p;
      return;
    } else if (b != manuscript::kPageBreakMark) {
      DrawPlainRun(d);
    }
  }
}

void DrawStoredLine(LineDraw& d, uint16_t n) {
  Viewer& v = d.v;
  const manuscript::Manuscript& book = v.book;
  const ViewerState& st = v.state;
  d.p = manuscript::LineStart(book, manuscript::SelectTextBlock(book, n));
  const bool dictionary = manuscript::DictionaryUsed(book);
  const bool raw = dictionary && Byte(d, d.p) == manuscript::kRawMarker;
  if (raw) ++d.p;
  d.fragments = dictionary && !raw;
  d.kind = manuscript::ClassifyLine(book, d.p);
  d.drawing = manuscript::IsDrawing(d.kind);
  int shown = 0;
  if (d.drawing) {
    ++d.p;
  } else {
    SkipHiddenPrefix(d);
    shown = manuscript::LeftMargin(book);
  }
  if (st.SideScroll > 0) {
    if (!SkipHiddenColumns(d, shown)) {
      d.column = 1;
      return;
    }
  } else {
    d.column = d.drawing ? 1 : shown + 1;
  }
  if (d.drawing) {
    DrawRuns(d);
    return;
  }
  screen::WriteAt(v.screen, 1, d.row, st.NormalAttr, st.MarginText);
  DrawText(d);
  if (d.column > kLastColumn && !AtLineEnd(d, d.p)) {
    WriteRun(d, kLastColumn, 1, d.attr, kMoreRightMark);
  }
}

}  // namespace

void DrawLine(Viewer& v, uint16_t n, int r) {
  const ViewerState& st = v.state;
  LineDraw d{v, r};
  d.attr = st.NormalAttr;
  d.last_run = {st.NormalAttr, ' ', 0};
  if (n > st.LineCount) {
    WriteRun(d, 1, kLastColumn, st.NormalAttr, ' ');
    return;
  }
  DrawStoredLine(d, n);
  d.column = std::min(d.column, kLastColumn + 1);
  WriteRun(d, d.column, kLastColumn + 1 - d.column, d.attr, ' ');
  if (st.SideScroll > 0) WriteRun(d, 1, 1, d.attr, kShiftedMark);
}

void RedrawPage(Viewer& v) {
  const int last_row = v.state.ScreenRows - 1;
  for (int r = 2; r <= last_row; ++r) {
    // A line number beyond 16 bits lies past the end of every book (a top
    // line near 65535 comes only from a damaged section table): a blank row.
    const int n = v.state.TopLine + r - 2;
    DrawLine(v, static_cast<uint16_t>(std::min(n, 0xFFFF)), r);
  }
}

void FollowResize(Viewer& v) {
  SetUpVideo(v);
  if (RunIsOver(v)) return;
  DrawTitleAndStatus(v);
  RedrawPage(v);
}

void ScrollRows(Viewer& v, bool down) {
  screen::Screen& s = v.screen;
  RestoreNormalColour(v);
  screen::SetConsoleWindow(s, 1, 2, platform::kColumns, v.state.ScreenRows - 1);
  screen::CursorTo(s, 1, 2);
  if (down) {
    screen::InsertLine(s);
  } else {
    screen::DeleteLine(s);
  }
  screen::ResetConsoleWindow(s);
}

}  // namespace viewer
