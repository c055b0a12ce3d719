#include "viewer/page.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "manuscript/line_decoding.h"
#include "screen/console.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "viewer/startup.h"
#include "viewer/status.h"

namespace viewer {
namespace {

constexpr int kLastColumn = platform::kColumns;

using manuscript::ShownItem;
using Kind = ShownItem::Kind;

// One line on its way onto one screen row: the shown items of the line,
// placed after the columns that sideways scrolling hides and cut at column 80.
struct LineDraw {
  Viewer& v;
  int row;
  uint8_t attr = 0;         // the current attribute A
  int column = 1;           // where the next item goes (c)
  int hidden = 0;           // columns of the line passed over so far while hiding
  bool hiding = false;      // the line's columns up to SideScroll are not shown yet
  bool cut = false;         // a character found no column left: the line ends after it
  bool more_right = false;  // something follows that character
  // The last run read; the columns that sideways scrolling leaves before the
  // first shown item are filled with it (blanks on a text line).
  manuscript::Run last_run{};
};

// count copies of ch in attr from column on, never past column 80.
void Fill(LineDraw& d, int column, int count, uint8_t attr, uint8_t ch) {
  count = std::min(count, kLastColumn + 1 - column);
  if (count > 0) screen::FillAt(d.v.screen, column, d.row, attr, ch, count);
}

// text in A from column c on; the caller has made sure that it fits.
void Put(LineDraw& d, std::string_view text) {
  screen::WriteAt(d.v.screen, d.column, d.row, d.attr, text);
  d.column += static_cast<int>(text.size());
}

uint8_t AttrOf(const ViewerState& st, manuscript::Emphasis emphasis) {
  switch (emphasis) {
    case manuscript::Emphasis::kBold:
      return st.BoldAttr;
    case manuscript::Emphasis::kItalic:
      return st.ItalicAttr;
    case manuscript::Emphasis::kUnderline:
      return st.UnderlineAttr;
    case manuscript::Emphasis::kNormal:
      break;
  }
  return st.NormalAttr;
}

// The character that finds no column left ends the line; `left` characters
// of the item stand from it on. false when something follows it for sure.
bool CutAt(LineDraw& d, int left) {
  d.cut = true;
  d.more_right = left > 1;
  return !d.more_right;
}

// The characters of the item from column c on, as many as fit on the row; a
// form feed shows as a blank, "~" as nothing. false when the line ends here.
bool DrawCharacters(LineDraw& d, const ShownItem& item) {
  if (d.column > kLastColumn) return CutAt(d, item.columns);
  if (item.kind == Kind::kFormFeedBlank) {
    Put(d, " ");
  } else if (item.kind == Kind::kText) {
    const int fit = std::min(item.columns, kLastColumn + 1 - d.column);
    Put(d, item.text.substr(0, static_cast<size_t>(fit)));
    if (fit < item.columns) return CutAt(d, item.columns - fit);
  }
  return true;
}

// Places one shown item at column c. false when the rest of the line cannot
// change the row.
bool DrawItem(LineDraw& d, const ShownItem& item) {
  switch (item.kind) {
    case Kind::kMargin:
      Fill(d, d.column, item.columns, d.v.state.NormalAttr, ' ');
      d.column += item.columns;
      return true;
    case Kind::kEmphasis:
      d.attr = AttrOf(d.v.state, item.emphasis);
      return true;
    case Kind::kTabBlanks:
      Fill(d, d.column, item.columns, d.attr, ' ');
      d.column += item.columns;
      return true;
    case Kind::kFragment:
      if (d.column + item.columns - 1 <= kLastColumn) Put(d, item.text);
      return true;
    case Kind::kRun:
      if (d.column > kLastColumn) return false;
      Fill(d, d.column, item.columns, item.run.attr, item.run.ch);
      d.column += std::min(item.columns, kLastColumn + 1 - d.column);
      return true;
    case Kind::kText:
    case Kind::kFormFeedBlank:
    case Kind::kPageBreak:
      break;
  }
  return DrawCharacters(d, item);
}

// Passes over an item while the line's columns up to SideScroll are hidden.
// Characters are passed over one by one, other items whole; emphasis codes
// passed over do not change the attribute. When the first shown column is
// reached, the columns before it take copies of the last run; the result is
// then what is left of the item to draw.
std::optional<ShownItem> HideItem(LineDraw& d, const ShownItem& item) {
  const int side = d.v.state.SideScroll;
  if (item.kind == Kind::kRun) d.last_run = item.run;
  const int passed =
      item.kind == Kind::kText ? std::min(item.columns, side - d.hidden + 1) : item.columns;
  d.hidden += passed;
  if (d.hidden <= side) return std::nullopt;
  d.hiding = false;
  d.column = d.hidden - side + 1;
  Fill(d, 1, d.column - 1, d.last_run.attr, d.last_run.ch);
  if (passed == item.columns) return std::nullopt;
  ShownItem rest = item;
  rest.text.remove_prefix(static_cast<size_t>(passed));
  rest.columns -= passed;
  return rest;
}

bool PlaceItem(LineDraw& d, const ShownItem& item) {
  if (d.cut) {
    d.more_right = true;
    return false;
  }
  const ShownItem* shown = &item;
  std::optional<ShownItem> rest;
  if (d.hiding) {
    rest = HideItem(d, item);
    if (!rest) return true;
    shown = &*rest;
  }
  return DrawItem(d, *shown);
}

}  // namespace

void DrawLine(Viewer& v, uint16_t n, int r) {
  const ViewerState& st = v.state;
  LineDraw d{v, r};
  d.attr = st.NormalAttr;
  d.last_run = {st.NormalAttr, ' ', 0};
  if (n > st.LineCount) {
    screen::FillAt(v.screen, 1, r, st.NormalAttr, ' ', kLastColumn);
    return;
  }
  d.hiding = st.SideScroll > 0;
  manuscript::ForEachShownItem(v.book, n, st.NormalAttr,
                               [&d](const ShownItem& item) { return PlaceItem(d, item); });
  if (d.hiding) d.column = 1;  // the whole line is hidden
  if (d.more_right) Fill(d, kLastColumn, 1, d.attr, kMoreRightMark);
  d.column = std::min(d.column, kLastColumn + 1);
  Fill(d, d.column, kLastColumn + 1 - d.column, d.attr, ' ');
  if (st.SideScroll > 0) Fill(d, 1, 1, d.attr, kShiftedMark);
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
