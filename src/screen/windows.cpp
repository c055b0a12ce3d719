/*
 * Moves and shapes the cursor, copies rectangles of cells out of the grid and back, and builds
 * stacked windows from the two. OpenWindow puts the covered cells and the cursor on s.windows
 * before it draws; CloseWindow pops that entry and restores both, so windows close in reverse
 * order of opening. The work is done on the grid and the settings in Screen; the terminal catches
 * up at the next Present.
 */
#include "screen/windows.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "screen/writer.h"

namespace screen {
namespace {

bool OnScreen(const Screen& s, int column, int row) {
  return column >= 1 && column <= platform::kColumns && row >= 1 && row <= s.mem.Rows();
}

}  // namespace

void CursorTo(Screen& s, int column, int row) {
  if (!OnScreen(s, column, row)) return;
  s.mem.cursor_column = column;
  s.mem.cursor_row = row;
}

int CursorColumn(const Screen& s) {
  return s.mem.cursor_column;
}

int CursorRow(const Screen& s) {
  return s.mem.cursor_row;
}

CursorState GetCursorState(const Screen& s) {
  // Higher bits are dropped here, so a start of 0x26 is saved as 6 and comes back from CloseWindow
  // as 6.
  return {s.mem.cursor_column, s.mem.cursor_row, static_cast<uint8_t>(s.mem.cursor_start & 0x0F),
          static_cast<uint8_t>(s.mem.cursor_end & 0x0F)};
}

void SetCursorPosition(Screen& s, int column, int row) {
  s.mem.cursor_column = column;
  s.mem.cursor_row = row;
}

void SetCursorShape(Screen& s, uint8_t start, uint8_t end) {
  s.mem.cursor_start = start;
  s.mem.cursor_end = end;
}

void CursorOn(Screen& s) {
  SetCursorShape(s, s.CursorTopLine, s.VideoSegment == kMonoSegment ? 13 : 7);
}

void CursorOff(Screen& s) {
  SetCursorShape(s, 0, 0);
}

std::vector<platform::Cell> SaveArea(const Screen& s, int x1, int y1, int x2, int y2) {
  std::vector<platform::Cell> cells;
  // Leaves before the size is computed: a negative width cast to size_t would ask reserve for a
  // huge buffer.
  if (x2 < x1 || y2 < y1) return cells;
  cells.reserve(static_cast<std::size_t>(x2 - x1 + 1) * static_cast<std::size_t>(y2 - y1 + 1));
  for (int row = y1; row <= y2; ++row) {
    for (int column = x1; column <= x2; ++column) cells.push_back(s.mem.At(column, row));
  }
  return cells;
}

void RestoreArea(Screen& s, int x1, int y1, int x2, int y2, std::span<const platform::Cell> cells) {
  std::size_t next = 0;
  for (int row = y1; row <= y2; ++row) {
    // Cells are taken in SaveArea's order, so the rectangle must have the saved width; a short
    // buffer leaves the remaining cells as they are.
    for (int column = x1; column <= x2 && next < cells.size(); ++column) {
      s.mem.Put(platform::ScreenMemory::IndexOf(column, row), cells[next++]);
    }
  }
}

void FillArea(Screen& s, int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background,
              uint8_t ch) {
  const int width = x2 - x1 + 1;
  if (width >= 1 && width <= platform::kColumns) {
    // Characters and attributes of every cell alike: one block a row.
    const platform::Cell cell{ch, MakeAttr(foreground, background)};
    for (int row = y1; row <= y2; ++row) {
      s.mem.Fill(platform::ScreenMemory::IndexOf(x1, row), width, cell);
    }
    return;
  }
  // A width below 1 ends here without effect: PaintArea returns and the line is empty.
  PaintArea(s, x1, y1, x2, y2, foreground, background);
  const std::string line = RepeatChar(width, ch);
  for (int row = y1; row <= y2; ++row) WriteCharsAt(s, x1, row, line);
}

platform::Cell ReadCell(const Screen& s, int column, int row) {
  return s.mem.At(column, row);
}

uint8_t ReadCharAt(const Screen& s, int column, int row) {
  return ReadCell(s, column, row).ch;
}

bool OpenWindow(Screen& s, int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background,
                uint16_t style) {
  SavedWindow window;
  window.cells = SaveArea(s, x1, y1, x2, y2);
  window.x1 = x1;
  window.y1 = y1;
  window.x2 = x2;
  window.y2 = y2;
  const CursorState cursor = GetCursorState(s);
  window.cursor_column = cursor.column;
  window.cursor_row = cursor.row;
  window.cursor_start = cursor.start;
  window.cursor_end = cursor.end;
  // A refused window is never drawn, and the caller must not close it: CloseWindow would take away
  // the window below.
  if (!s.windows.Push(std::move(window))) return false;
  DrawFrame(s, x1, y1, x2, y2, foreground, background, style);
  return true;
}

void CloseWindow(Screen& s) {
  std::optional<SavedWindow> top = s.windows.Pop();
  if (!top) return;
  RestoreArea(s, top->x1, top->y1, top->x2, top->y2, top->cells);
  SetCursorPosition(s, top->cursor_column, top->cursor_row);
  SetCursorShape(s, top->cursor_start, top->cursor_end);
}

int WindowDepth(const Screen& s) {
  return s.windows.Depth();
}

void InitWindows(Screen& s) {
  // With CursorOn's end lines this gives a two-line cursor, 12 to 13 or 6 to 7.
  s.CursorTopLine = s.VideoSegment == kMonoSegment ? 12 : 6;
}

}  // namespace screen
