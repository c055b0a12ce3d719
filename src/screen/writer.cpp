/*
 * Turns coordinates, colours and text into cells of the grid. Text in one colour goes through
 * WriteAt, which converts the position to a cell index for s.mem, while WriteCharsAt and
 * SetAttrRun change one half of a cell and keep the other. ClearArea and DrawBox build on WriteAt,
 * and DrawFrame joins those two. The video mode and adapter follow from whether the terminal has
 * colour; InitScreenWriter turns the mode into VideoSegment, which the cursor code reads, so it
 * has to run before that.
 */
#include "screen/writer.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "screen/console.h"

namespace screen {
namespace {

// The six characters of a box: corners, then the horizontal and vertical line.
struct BoxChars {
  uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// Styles 0 to 4 pick a row of the table, whose columns follow the field order of BoxChars. A
// larger style is never reduced to a table row: 0x0102 draws character 2, not style 2.
BoxChars BoxStyleChars(uint16_t style) {
  static constexpr std::array<BoxChars, 5> kStyles = {{
      {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
      {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
      {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
      {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},
      {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},
  }};
  if (style < kStyles.size()) return kStyles[style];
  const auto c = static_cast<uint8_t>(style & 0xFF);
  return {c, c, c, c, c, c};
}

std::string OneChar(uint8_t ch) {
  return std::string(1, static_cast<char>(ch));
}

constexpr uint8_t kVideoModeColour = 3;
constexpr uint8_t kVideoModeMono = 7;
constexpr uint8_t kAdapterMono = 1;
constexpr uint8_t kAdapterVgaColour = 8;

// Only a CGA (through its mode port) and an EGA or VGA (through the video
// BIOS) can switch the top attribute bit; a monochrome display keeps
// blinking, as do classes the switch does not know.
bool HasBlinkSwitch(uint8_t display_class) {
  return display_class == kDisplayCga || display_class == kDisplayEga;
}

}  // namespace

uint8_t MakeAttr(uint8_t foreground, uint8_t background) {
  // Background 1 and foreground 14 give 0x1E. The cast drops what exceeds 8 bits, so background 17
  // acts as 1, while a foreground above 15 spills into the background bits.
  return static_cast<uint8_t>(background * 16 | foreground);
}

void WriteAt(Screen& s, int column, int row, uint8_t attr, std::string_view text) {
  s.mem.Write(platform::ScreenMemory::IndexOf(column, row), text, attr);
}

void FillAt(Screen& s, int column, int row, uint8_t attr, uint8_t ch, int count) {
  s.mem.Fill(platform::ScreenMemory::IndexOf(column, row), count, {ch, attr});
}

void WriteCharsAt(Screen& s, int column, int row, std::string_view text) {
  const int first = platform::ScreenMemory::IndexOf(column, row);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int index = first + static_cast<int>(i);
    s.mem.Put(index, {static_cast<uint8_t>(text[i]), s.mem.Get(index).attr});
  }
}

void SetAttrRun(Screen& s, int column, int row, uint8_t attr, uint16_t count) {
  const int first = platform::ScreenMemory::IndexOf(column, row);
  for (int i = 0; i < count; ++i) {
    s.mem.Put(first + i, {s.mem.Get(first + i).ch, attr});
  }
}

void PaintArea(Screen& s, int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background) {
  const int width = x2 - x1 + 1;
  // Must come before the cast to uint16_t below, which would turn a width of -1 into 65535 cells.
  if (width <= 0) return;
  const uint8_t attr = MakeAttr(foreground, background);
  for (int row = y1; row <= y2; ++row) {
    SetAttrRun(s, x1, row, attr, static_cast<uint16_t>(width));
  }
}

std::string RepeatChar(int count, uint8_t ch) {
  if (count <= 0) return {};
  if (count > platform::kColumns) return OneChar(ch);
  return std::string(static_cast<std::size_t>(count), static_cast<char>(ch));
}

void ClearArea(Screen& s, int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background) {
  // The cut comes before the width is taken: columns 5 to 90 become 5 to 80, 76 blanks, where the
  // uncut width of 86 would make RepeatChar return a single blank.
  x2 = std::min(x2, platform::kColumns);
  const uint8_t attr = MakeAttr(foreground, background);
  const std::string blanks = RepeatChar(x2 - x1 + 1, ' ');
  for (int row = y1; row <= y2; ++row) WriteAt(s, x1, row, attr, blanks);
}

void DrawBox(Screen& s, int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background,
             uint16_t style) {
  const BoxChars box = BoxStyleChars(style);
  const uint8_t attr = MakeAttr(foreground, background);
  // The run leaves out both corners, so columns 1 to 80 take 78 characters. Corners that touch
  // leave it empty.
  const std::string run = RepeatChar(x2 - x1 - 1, box.horizontal);
  WriteAt(s, x1, y1, attr, OneChar(box.top_left));
  WriteAt(s, x1 + 1, y1, attr, run);
  WriteAt(s, x2, y1, attr, OneChar(box.top_right));
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    WriteAt(s, x1, row, attr, OneChar(box.vertical));
    WriteAt(s, x2, row, attr, OneChar(box.vertical));
  }
  WriteAt(s, x1, y2, attr, OneChar(box.bottom_left));
  WriteAt(s, x1 + 1, y2, attr, run);
  WriteAt(s, x2, y2, attr, OneChar(box.bottom_right));
}

void DrawFrame(Screen& s, int x1, int y1, int x2, int y2, uint8_t foreground, uint8_t background,
               uint16_t style) {
  if (s.BoxMargin) {
    // Clearing covers the outline's cells too, so it has to come before DrawBox. For columns 1 to
    // 40 the outline stands in 2 and 39, with blanks in 1 and 40.
    ClearArea(s, x1, y1, x2, y2, foreground, background);
    DrawBox(s, x1 + 1, y1, x2 - 1, y2, foreground, background, style);
  } else {
    // Only the inside needs blanks, as DrawBox fills the edges itself.
    ClearArea(s, x1 + 1, y1 + 1, x2 - 1, y2 - 1, foreground, background);
    DrawBox(s, x1, y1, x2, y2, foreground, background, style);
  }
}

void WriteColoured(Screen& s, int column, int row, uint8_t foreground, uint8_t background,
                   std::string_view text) {
  WriteAt(s, column, row, MakeAttr(foreground, background), text.substr(0, platform::kColumns));
}

void WriteCentred(Screen& s, int x1, int x2, int row, uint8_t foreground, uint8_t background,
                  std::string_view text) {
  // Cut before centring, so that the start column is worked out from the length really written.
  text = text.substr(0, platform::kColumns);
  WriteColoured(s, CentredColumn(x1, x2, text.size()), row, foreground, background, text);
}

int CentredColumn(int x1, int x2, size_t length) {
  const int width = x2 - x1 + 1;
  const int n = static_cast<int>(length);
  // Five characters between columns 1 and 80 start at 1 + 75 / 2 = 38, with 37 cells free on the
  // left and 38 on the right.
  return n < width ? x1 + (width - n) / 2 : x1;
}

uint8_t GetVideoMode(Screen& s) {
  return s.term.HasColour() ? kVideoModeColour : kVideoModeMono;
}

uint8_t DetectAdapter(Screen& s) {
  return s.term.HasColour() ? kAdapterVgaColour : kAdapterMono;
}

bool IsColourScreen(Screen& s) {
  const uint8_t adapter = DetectAdapter(s);
  const bool mono_adapter = adapter == 1 || adapter == 3 || adapter == 5 || adapter == 7;
  // DetectAdapter gives 8 or 1 and GetVideoMode 3 or 7, so this is true exactly on a colour
  // terminal.
  return !mono_adapter && GetVideoMode(s) != 2;
}

void InitScreenWriter(Screen& s) {
  s.VideoSegment = GetVideoMode(s) == kVideoModeMono ? kMonoSegment : kColourSegment;
  s.BoxMargin = true;
}

void SetBrightBackground(Screen& s, uint8_t display_class) {
  // Other display classes leave the flag as it was.
  if (HasBlinkSwitch(display_class)) s.mem.bright_background = true;
}

void SetBlinking(Screen& s, uint8_t display_class) {
  if (HasBlinkSwitch(display_class)) s.mem.bright_background = false;
}

int TerminalRows(Screen& s) {
  return s.term.Rows();
}

int TerminalColumns(Screen& s) {
  return s.term.Columns();
}

// The constructor takes the terminal's height just once, so a later change reaches the grid
// through a call like this one.
void ResizeScreen(Screen& s, int rows) {
  s.mem.Resize(rows);
  ResetConsoleWindow(s);
}

}  // namespace screen
