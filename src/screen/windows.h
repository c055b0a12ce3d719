// The cursor, saved screen areas and framed windows that give back what they
// covered. The console cursor and the hardware cursor are one and the same
// (mem.cursor_*): CursorTo goes the console's way and ignores positions off
// the screen, SetCursorPosition sets the hardware cursor as it is told.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/screen_memory.h"
#include "screen/screen.h"

namespace screen {

struct CursorState {
  int column = 1;
  int row = 1;
  uint8_t start = 0;  // first scan line, low 4 bits
  uint8_t end = 0;    // last scan line, low 4 bits
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

// Moves the console cursor; a position off the screen is ignored.
void CursorTo(Screen& s, int column, int row);
int CursorColumn(const Screen& s);
int CursorRow(const Screen& s);

CursorState GetCursorState(const Screen& s);
void SetCursorPosition(Screen& s, int column, int row);
// 0 and 0 hide the cursor; any other pair shows it.
void SetCursorShape(Screen& s, uint8_t start, uint8_t end);
// The visible underline cursor: CursorTopLine to 13 (monochrome memory) or 7.
void CursorOn(Screen& s);
void CursorOff(Screen& s);

// The rectangle's cells, row after row.
std::vector<platform::Cell> SaveArea(const Screen& s, int x1, int y1, int x2, int y2);
// Puts cells saved by SaveArea back onto the rectangle (as many as the buffer holds).
void RestoreArea(Screen& s, int x1, int y1, int x2, int y2, std::span<const platform::Cell> cells);
// Every cell of the rectangle gets ch in MakeAttr(foreground, background).
void FillArea(Screen& s, int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background,
              uint8_t ch);
platform::Cell ReadCell(const Screen& s, int column, int row);
uint8_t ReadCharAt(const Screen& s, int column, int row);

// Saves what the window covers and the cursor, then draws it with DrawFrame.
// false, and nothing done, when WindowStack::kMaxDepth windows are open.
bool OpenWindow(Screen& s, int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background,
                uint16_t style);
// Gives the top window's cells and cursor back; nothing when none is open.
void CloseWindow(Screen& s);
int WindowDepth(const Screen& s);

// Sets CursorTopLine: 12 with monochrome screen memory, else 6.
void InitWindows(Screen& s);

}  // namespace screen
