#include "platform/tty/cell_look.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace platform::tty {
namespace {

// PC colour bits are blue 1, green 2, red 4; terminal colours have red and
// blue the other way round.
constexpr std::array<int, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

int TerminalColour(int pc_colour) {
  return kTerminalColour[pc_colour & 7] + (pc_colour & 8);
}

// How far apart two PC colours look: their distance in red, green and
// blue, with a difference of hue counting double, so that a grey stands in
// for a grey before it does for a colour (in thirds, to stay in integers).
int Distance(int a, int b) {
  const codepage::Rgb x = codepage::VgaColour(a), y = codepage::VgaColour(b);
  const int dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b;
  const int mean = dr + dg + db;  // three times the mean difference
  const int hr = 3 * dr - mean, hg = 3 * dg - mean, hb = 3 * db - mean;
  return 9 * (dr * dr + dg * dg + db * db) + 2 * (hr * hr + hg * hg + hb * hb);
}

// The one of the eight dark PC colours nearest to `colour`, other than `not_this`.
int NearestDark(int colour, int not_this) {
  int best = -1;
  for (int candidate = 0; candidate < 8; ++candidate) {
    if (candidate == not_this) continue;
    if (best < 0 || Distance(colour, candidate) < Distance(colour, best)) best = candidate;
  }
  return best;
}

// Eight colours: a bright foreground is its dark colour in bold, a bright
// background its nearest dark colour. Where that would put a colour on
// itself although the PC colours differ, the background (if it was bright)
// or else the foreground moves to the nearest colour that differs.
void ToEightColours(int& fg, int& bg) {
  const int fg_dark = fg & 7;
  int bg_dark = bg < 8 ? bg : NearestDark(bg, fg != bg ? fg_dark : -1);
  int shown_fg = fg_dark;
  if (fg != bg && shown_fg == bg_dark) shown_fg = NearestDark(fg, bg_dark);
  fg = shown_fg;
  bg = bg_dark;
}

// The monochrome adapter's look; a cell whose colours differ is never
// hidden: dark on dark shows in bold, or reversed where its background is
// the brighter.
CellLook MonochromeLook(uint8_t attr, bool bright_background) {
  CellLook look;
  int fg = attr & 0x07;
  int bg = (attr >> 4) & 0x07;
  const int pc_fg = attr & 0x0F;
  const int pc_bg = (attr >> 4) & (bright_background ? 0x0F : 0x07);
  look.reverse = bg == 7;
  look.underline = fg == 1 && !look.reverse;
  look.bold = (attr & 0x08) != 0;
  look.blink = !bright_background && (attr & 0x80) != 0;
  if (fg == 0 && bg == 0) {
    look.invisible = pc_fg == pc_bg;
    look.reverse = pc_bg > pc_fg;
  }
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
    ToEightColours(fg, bg);
  }
  look.fg = TerminalColour(fg);
  look.bg = TerminalColour(bg);
  return look;
}

int PcColourOf(int terminal_colour) {
  return TerminalColour(terminal_colour);  // the swap of red and blue undoes itself
}

Palette ChoosePalette(int colours, const char* colorterm, const char* book_palette) {
  auto is = [](const char* value, const char* wanted) {
    return value != nullptr && std::strcmp(value, wanted) == 0;
  };
  if (is(book_palette, "terminal")) return Palette::kTerminal;
  if (is(colorterm, "truecolor") || is(colorterm, "24bit")) return Palette::kVgaDirect;
  if (colours >= 256) return Palette::kVga256;
  return Palette::kTerminal;
}

int VgaNearest256(int pc_colour) {
  static constexpr std::array<int, 16> kNearest = [] {
    std::array<int, 16> nearest{};
    for (int colour = 0; colour < 16; ++colour) {
      nearest[static_cast<size_t>(colour)] = Nearest256(codepage::VgaColour(colour));
    }
    return nearest;
  }();
  return kNearest[static_cast<size_t>(pc_colour & 15)];
}

int PairIndex(int fg, int bg, ColourMode mode) {
  int colours = mode == ColourMode::kColour16 ? 16 : 8;
  return bg * colours + (fg ^ 7);
}

CursorVisibility CursorVisibilityOf(uint8_t start, uint8_t end) {
  if (start == 0 && end == 0) return CursorVisibility::kHidden;
  return end >= start && end - start >= 3 ? CursorVisibility::kVeryVisible
                                          : CursorVisibility::kNormal;
}

}  // namespace platform::tty
