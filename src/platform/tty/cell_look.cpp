#include "platform/tty/cell_look.h"

#include <array>

namespace platform::tty {
namespace {

// PC colour bits are blue 1, green 2, red 4; terminal colours have red and
// blue the other way round.
constexpr std::array<int, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

int TerminalColour(int pc_colour) {
  return kTerminalColour[pc_colour & 7] + (pc_colour & 8);
}

CellLook MonochromeLook(uint8_t attr, bool bright_background) {
  CellLook look;
  int fg = attr & 0x07;
  int bg = (attr >> 4) & 0x07;
  look.invisible = fg == 0 && bg == 0;
  look.reverse = bg == 7;
  look.underline = fg == 1 && !look.reverse;
  look.bold = (attr & 0x08) != 0;
  look.blink = !bright_background && (attr & 0x80) != 0;
  return look;
}

}  // namespace

ColourMode ChooseColourMode(bool has_colours, int colours, int pairs, const char* no_colour) {
  if (!has_colours || (no_colour != nullptr && no_colour[0] != '\0')) {
    return ColourMode::kMonochrome;
  }
  if (colours >= 16 && pairs >= 256) return ColourMode::kColour16;
  if (colours >= 8 && pairs >= 64) return ColourMode::kColour8;
  return ColourMode::kMonochrome;
}

CellLook LookOf(uint8_t attr, bool bright_background, ColourMode mode) {
  if (mode == ColourMode::kMonochrome) return MonochromeLook(attr, bright_background);
  CellLook look;
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & (bright_background ? 0x0F : 0x07);
  look.blink = !bright_background && (attr & 0x80) != 0;
  if (mode == ColourMode::kColour8) {
    look.bold = (fg & 8) != 0;
    fg &= 7;
    bg &= 7;
  }
  look.fg = TerminalColour(fg);
  look.bg = TerminalColour(bg);
  return look;
}

int PairIndex(int fg, int bg, ColourMode mode) {
  int colours = mode == ColourMode::kColour16 ? 16 : 8;
  return bg * colours + (fg ^ 7);
}

int CursorVisibility(uint8_t start, uint8_t end) {
  if (start == 0 && end == 0) return 0;
  return end >= start && end - start >= 3 ? 2 : 1;
}

}  // namespace platform::tty
