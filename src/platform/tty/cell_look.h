// How a cell's attribute byte looks on a terminal: the 16 PC colours turned
// into terminal colours where the terminal has them, or the monochrome
// adapter's way of showing attributes where it has none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codepage/vga_palette.h"

namespace platform::tty {

// kColour16: 16 colours (or more) and 256 colour pairs; kColour8: 8 colours,
// bright foregrounds shown as bold; kMonochrome: no colours at all.
enum class ColourMode { kMonochrome, kColour8, kColour16 };

// has_colours, colours and pairs as the terminal description says;
// no_colour is the NO_COLOR environment variable (null when unset), which
// asks for no colours when it is set to anything non-empty.
ColourMode ChooseColourMode(bool has_colours, int colours, int pairs, const char* no_colour);

// The look of one attribute. fg and bg are terminal colour numbers (red 1,
// green 2, blue 4; +8 bright) and mean nothing in monochrome.
struct CellLook {
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool invisible = false;  // the character is not shown (monochrome 0x00)
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// Bit 7 of the attribute is a bright background while bright_background is
// set, else it makes the cell blink. Where the PC colours of foreground and
// background differ, the look keeps them apart: on eight colours the nearest
// colour that differs stands in (a bright background is otherwise lost), in
// monochrome such a cell is never hidden.
CellLook LookOf(uint8_t attr, bool bright_background, ColourMode mode);

// The PC colour (0-15) that a terminal colour number of a CellLook shows.
int PcColourOf(int terminal_colour);

// How the colours of a look are sent: the terminal's own 16 colours (its
// theme decides what brown looks like), or the VGA's values, as the nearest
// colours of the 256-colour palette or exactly in direct colour.
enum class Palette { kTerminal, kVga256, kVgaDirect };

// colours as the description says; colorterm is COLORTERM ("truecolor" or
// "24bit": direct colour), book_palette BOOK_PALETTE ("terminal" asks for
// the terminal's own colours; "default-background" chooses as if unset, see
// WriterColours); both null when unset.
Palette ChoosePalette(int colours, const char* colorterm, const char* book_palette);

// The colour of the 256-colour palette's cube and grey ramp (16-255) nearest
// to a VGA colour; the first 16 are left out, as they are the terminal's own.
constexpr int Nearest256(codepage::Rgb rgb) {
  constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  auto square = [](int v) { return v * v; };
  int best = 16, best_distance = -1;
  auto consider = [&](int index, int r, int g, int b) {
    const int distance = square(rgb.r - r) + square(rgb.g - g) + square(rgb.b - b);
    if (best_distance < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  };
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        consider(16 + 36 * r + 6 * g + b, kLevels[static_cast<size_t>(r)],
                 kLevels[static_cast<size_t>(g)], kLevels[static_cast<size_t>(b)]);
      }
    }
  }
  for (int grey = 0; grey < 24; ++grey) {
    const int level = 8 + 10 * grey;
    consider(232 + grey, level, level, level);
  }
  return best;
}

// Nearest256 of each VGA colour, worked out when the program is compiled.
int VgaNearest256(int pc_colour);

// The colour pair that shows fg on bg: 0 to 63 in kColour8, 0 to 255 in
// kColour16, with pair 0 (the terminal's default pair) as light grey on black.
int PairIndex(int fg, int bg, ColourMode mode);

// How the terminal shows the cursor: civis, cnorm or cvvis.
enum class CursorVisibility { kHidden, kNormal, kVeryVisible };
// The visibility of a cursor of these scan lines: hidden when both are 0,
// very visible for a block of four lines or more, else normal.
CursorVisibility CursorVisibilityOf(uint8_t start, uint8_t end);

}  // namespace platform::tty
