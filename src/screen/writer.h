// Direct writing into the cells of the 80-column text screen: characters and
// attributes go straight into the grid, without moving the cursor and without
// scrolling. Cells follow each other row after row, so a write that runs past
// column 80 goes on at column 1 of the next row; a write that falls outside
// the grid is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace screen {

// Box styles of DrawBox and DrawFrame; any other value is drawn as its low byte.
inline constexpr uint16_t kBoxBlank = 0;
inline constexpr uint16_t kBoxSingle = 1;
inline constexpr uint16_t kBoxDouble = 2;
inline constexpr uint16_t kBoxDoubleSides = 3;
inline constexpr uint16_t kBoxDoubleTopBottom = 4;

// Display classes for the blink switch.
inline constexpr uint8_t kDisplayMono = 1;
inline constexpr uint8_t kDisplayCga = 2;
inline constexpr uint8_t kDisplayEga = 3;

// (background * 16) | foreground, kept to 8 bits; neither value is masked.
uint8_t MakeAttr(uint8_t foreground, uint8_t background);

// Writes the characters of text with attr from (column, row) on.
void WriteAt(Screen& s, int column, int row, uint8_t attr, std::string_view text);
// Writes count copies of ch with attr from (column, row) on.
void FillAt(Screen& s, int column, int row, uint8_t attr, uint8_t ch, int count);
// Writes the characters only; the cells keep their attributes.
void WriteCharsAt(Screen& s, int column, int row, std::string_view text);
// Sets the attribute of count cells from (column, row) on; the characters stay.
void SetAttrRun(Screen& s, int column, int row, uint8_t attr, uint16_t count);
// SetAttrRun over the rows y1..y2 of columns x1..x2.
void PaintArea(Screen& s, int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background);

// count copies of ch; 0 (or less) gives the empty string, and a count above
// 80 gives a single ch.
std::string RepeatChar(int count, uint8_t ch);

// Blanks the rectangle in MakeAttr(foreground, background); x2 above 80 is
// taken as 80, y1 > y2 does nothing. Coordinates are signed.
void ClearArea(Screen& s, int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background);
// The outline of the rectangle in a box style; the inside is not touched.
// A style above 4 draws its low byte in all six places.
void DrawBox(Screen& s, int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background,
             uint16_t style);
// A cleared rectangle with an outline: with BoxMargin the outline stands one
// column in from the left and right edges; without it on the edges.
void DrawFrame(Screen& s, int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background,
               uint16_t style);

// The first 80 characters of text, written in MakeAttr(foreground, background).
void WriteColoured(Screen& s, int column, int row, uint8_t foreground, uint8_t background,
                   std::string_view text);
// Where a text of `length` characters starts when centred between columns x1
// and x2, the odd cell to the right; one as wide as the span or wider starts
// at x1.
int CentredColumn(int x1, int x2, size_t length);
// text (cut to 80) centred between columns x1 and x2 (CentredColumn).
void WriteCentred(Screen& s, int x1, int x2, int row, uint8_t foreground, uint8_t background,
                  std::string_view text);

// The video mode: 3 (80 x 25 colour text) on a colour terminal, else 7.
uint8_t GetVideoMode(Screen& s);
// The adapter kind: 8 (VGA, colour display) on a colour terminal, else 1
// (monochrome adapter).
uint8_t DetectAdapter(Screen& s);
bool IsColourScreen(Screen& s);
// Sets VideoSegment and BoxMargin; run once at start.
void InitScreenWriter(Screen& s);

// Attribute bit 7 selects bright backgrounds (SetBrightBackground) or
// blinking (SetBlinking) for display classes 2 (CGA) and 3 (EGA or VGA);
// class 1 (monochrome) and any other class do nothing.
void SetBrightBackground(Screen& s, uint8_t display_class);
void SetBlinking(Screen& s, uint8_t display_class);

// The row count the machine keeps for the text screen: the terminal's height.
int TerminalRows(Screen& s);
// The terminal's width; the grid stays 80 columns wide whatever it is.
int TerminalColumns(Screen& s);
// Gives the grid `rows` rows (at least 1): rows that stay keep their cells,
// new rows are blank; the console window becomes the whole screen.
void ResizeScreen(Screen& s, int rows);

}  // namespace screen
