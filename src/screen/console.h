// The console: writing at the cursor in the console colour, inside a text
// window, over the same cell grid. A write moves the cursor, goes on at the
// window's left edge after its right edge, and scrolls the window up at its
// bottom. Positions are screen coordinates (1-based), also while the text
// window is smaller than the screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/screen.h"

namespace screen {

uint8_t ConsoleColour(const Screen& s);
void SetConsoleColour(Screen& s, uint8_t attr);
// Foreground := colour (0 to 15), background kept, blink bit cleared:
// attr := (attr & 0x70) | colour.
void SetConsoleForeground(Screen& s, uint8_t colour);

// Limits the console to the rectangle; one that is empty or off the screen
// is ignored. The cursor does not move.
void SetConsoleWindow(Screen& s, int x1, int y1, int x2, int y2);
// The text window becomes the whole screen.
void ResetConsoleWindow(Screen& s);

// Inside the text window: the rows from the cursor row down move one row
// down (the bottom row is lost) and the cursor row becomes blank in the
// console colour. Nothing when the cursor row is outside the window.
void InsertLine(Screen& s);
// Inside the text window: the cursor row is lost, the rows below it move up
// one row and the bottom row becomes blank in the console colour.
void DeleteLine(Screen& s);
// Blanks the text window in the console colour; the cursor goes to its top left.
void ClearScreen(Screen& s);
// Back to a text mode: the whole screen as the window, light grey on black,
// cleared.
void SwitchTextMode(Screen& s, uint8_t mode);

// Writes text at the cursor in the console colour. Carriage return goes to
// the window's left edge, line feed one row down, backspace one column left,
// bell beeps; every other byte is shown as its character.
void ConsoleWrite(Screen& s, std::string_view text);
// A line end: the window's left edge of the next row, scrolling at the bottom.
void ConsoleLineEnd(Screen& s);

}  // namespace screen
