#include "screen/console.h"

#include "screen/writer.h"

namespace screen {
namespace {

constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

// Rows first..last of the window move `by` rows (up when negative): a
// window as wide as the screen holds them in one block of cells, a narrower
// one a block a row, copied in the order that keeps what is still to move.
void MoveWindowRows(Screen& s, int first, int last, int by) {
  if (first > last) return;
  const ConsoleWindow& w = s.console_window;
  const int width = w.x2 - w.x1 + 1;
  auto index = [&](int row) { return platform::ScreenMemory::IndexOf(w.x1, row); };
  if (width == platform::kColumns) {
    s.mem.Copy(index(first), index(first + by), (last - first + 1) * platform::kColumns);
    return;
  }
  for (int k = 0; k <= last - first; ++k) {
    const int row = by > 0 ? last - k : first + k;
    s.mem.Copy(index(row), index(row + by), width);
  }
}

void BlankWindowRow(Screen& s, int row) {
  const ConsoleWindow& w = s.console_window;
  WriteAt(s, w.x1, row, s.console_attr,
          std::string(static_cast<std::size_t>(w.x2 - w.x1 + 1), ' '));
}

bool CursorRowInWindow(const Screen& s) {
  return s.mem.cursor_row >= s.console_window.y1 && s.mem.cursor_row <= s.console_window.y2;
}

// Rows from..y2 of the window move up one row; the bottom row is blanked.
void ScrollUpFrom(Screen& s, int from) {
  MoveWindowRows(s, from + 1, s.console_window.y2, -1);
  BlankWindowRow(s, s.console_window.y2);
}

// The cursor one row down; at the window's bottom the window scrolls instead.
void NextRow(Screen& s) {
  if (s.mem.cursor_row >= s.console_window.y2) {
    ScrollUpFrom(s, s.console_window.y1);
    s.mem.cursor_row = s.console_window.y2;
  } else {
    ++s.mem.cursor_row;
  }
}

void PutAtCursor(Screen& s, uint8_t ch) {
  s.mem.Put(platform::ScreenMemory::IndexOf(s.mem.cursor_column, s.mem.cursor_row),
            {ch, s.console_attr});
  if (s.mem.cursor_column >= s.console_window.x2) {
    s.mem.cursor_column = s.console_window.x1;
    NextRow(s);
  } else {
    ++s.mem.cursor_column;
  }
}

}  // namespace

uint8_t ConsoleColour(const Screen& s) {
  return s.console_attr;
}

void SetConsoleColour(Screen& s, uint8_t attr) {
  s.console_attr = attr;
}

void SetConsoleForeground(Screen& s, uint8_t colour) {
  s.console_attr = static_cast<uint8_t>((s.console_attr & 0x70) | (colour & 0x0F));
}

void SetConsoleWindow(Screen& s, int x1, int y1, int x2, int y2) {
  if (x1 < 1 || x1 > x2 || x2 > platform::kColumns) return;
  if (y1 < 1 || y1 > y2 || y2 > s.mem.Rows()) return;
  s.console_window = {x1, y1, x2, y2};
}

void ResetConsoleWindow(Screen& s) {
  s.console_window = {1, 1, platform::kColumns, s.mem.Rows()};
}

void InsertLine(Screen& s) {
  if (!CursorRowInWindow(s)) return;
  MoveWindowRows(s, s.mem.cursor_row, s.console_window.y2 - 1, 1);
  BlankWindowRow(s, s.mem.cursor_row);
}

void DeleteLine(Screen& s) {
  if (!CursorRowInWindow(s)) return;
  ScrollUpFrom(s, s.mem.cursor_row);
}

void ClearScreen(Screen& s) {
  for (int row = s.console_window.y1; row <= s.console_window.y2; ++row) BlankWindowRow(s, row);
  s.mem.cursor_column = s.console_window.x1;
  s.mem.cursor_row = s.console_window.y1;
}

void SwitchTextMode(Screen& s, uint8_t /*mode*/) {
  ResetConsoleWindow(s);
  s.console_attr = 0x07;
  ClearScreen(s);
}

void ConsoleWrite(Screen& s, std::string_view text) {
  for (const char c : text) {
    const auto ch = static_cast<uint8_t>(c);
    switch (ch) {
      case kCarriageReturn:
        s.mem.cursor_column = s.console_window.x1;
        break;
      case kLineFeed:
        NextRow(s);
        break;
      case kBackspace:
        if (s.mem.cursor_column > s.console_window.x1) --s.mem.cursor_column;
        break;
      case kBell:
        s.term.Beep();
        break;
      default:
        PutAtCursor(s, ch);
    }
  }
}

void ConsoleLineEnd(Screen& s) {
  s.mem.cursor_column = s.console_window.x1;
  NextRow(s);
}

}  // namespace screen
