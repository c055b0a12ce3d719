/*
 * Checks the pure decisions that turn a PC text attribute and a terminal's abilities into what is
 * shown, with plain values passed in and no terminal opened. ChooseColourMode reduces the
 * abilities to one mode, and that mode steers both LookOf, which maps an attribute byte to a
 * CellLook, and PairIndex, which numbers colour combinations. Palette and cursor shape are
 * separate choices that take no mode. Most tests walk a table; where the rule must hold for whole
 * ranges of attributes or colours, nested loops try them all.
 */
#include "platform/tty/cell_look.h"

#include <gtest/gtest.h>

#include <set>

namespace platform::tty {
namespace {

// Terminal colour numbers.
constexpr int kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kWhite = 7;
// Added to a dark colour for its bright form: bright yellow is 3 + 8 = 11. Red and blue trade
// places against the PC numbering, where blue is 1 and red is 4, so expected looks can't be read
// straight off an attribute's digits.
constexpr int kBright = 8;

TEST(CellLookTest, ColourModeOfTheTerminal) {
  struct Case {
    const char* name;
    bool has_colours;
    int colours;
    int pairs;
    const char* no_colour;
    ColourMode mode;
  };
  // Each mode needs a pair for every foreground on every background: 16 * 16 = 256 or 8 * 8 = 64.
  // A terminal short of pairs drops one mode, so 16 colours with 64 pairs run as eight, and 8
  // colours with 16 pairs as monochrome.
  const Case cases[] = {
      {"256 colours", true, 256, 65536, nullptr, ColourMode::kColour16},
      {"16 colours", true, 16, 256, nullptr, ColourMode::kColour16},
      {"16 colours, too few pairs", true, 16, 64, nullptr, ColourMode::kColour8},
      {"8 colours", true, 8, 64, nullptr, ColourMode::kColour8},
      {"8 colours, too few pairs", true, 8, 16, nullptr, ColourMode::kMonochrome},
      {"no colours", false, -1, -1, nullptr, ColourMode::kMonochrome},
      {"NO_COLOR=1", true, 256, 65536, "1", ColourMode::kMonochrome},
      {"NO_COLOR empty counts as unset", true, 256, 65536, "", ColourMode::kColour16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseColourMode(c.has_colours, c.colours, c.pairs, c.no_colour), c.mode);
  }
}

// Underline, reverse and invisible keep their defaults, so comparing whole looks also catches a
// colour mode that sets one of them.
CellLook Colours(int fg, int bg, bool bold = false, bool blink = false) {
  CellLook look;
  look.fg = fg;
  look.bg = bg;
  look.bold = bold;
  look.blink = blink;
  return look;
}

CellLook Mono(bool bold, bool underline, bool reverse, bool blink = false, bool invisible = false) {
  CellLook look;
  look.bold = bold;
  look.underline = underline;
  look.reverse = reverse;
  look.blink = blink;
  look.invisible = invisible;
  return look;
}

TEST(CellLookTest, AttributesAsColoursAndAsMonochrome) {
  struct Case {
    uint8_t attr;
    // Decides what attribute bit 0x80 means: part of the background when true, blinking when
    // false. 0xCF is thus white on bright red, or blinking white on plain red.
    bool bright_background;
    ColourMode mode;
    CellLook look;
  };
  const ColourMode k16 = ColourMode::kColour16, k8 = ColourMode::kColour8,
                   kMono = ColourMode::kMonochrome;
  // In monochrome the colours survive only as attributes: foreground 1 on black is underlined,
  // black or blue on light grey is reversed, bit 0x08 is bold, and black on black is invisible.
  // 0x17 gets none of these and looks like 0x07.
  const Case cases[] = {
      {0x1E, true, k16, Colours(kYellow + kBright, kBlue)},
      {0x4F, true, k16, Colours(kWhite + kBright, kRed)},
      {0x06, true, k16, Colours(kYellow, kBlack)},  // brown
      {0x70, true, k16, Colours(kBlack, kWhite)},
      {0xCF, true, k16, Colours(kWhite + kBright, kRed + kBright)},
      {0xCF, false, k16, Colours(kWhite + kBright, kRed, false, true)},
      {0xA2, true, k16, Colours(kGreen, kGreen + kBright)},
      {0x1E, true, k8, Colours(kYellow, kBlue, true)},
      {0xCF, true, k8, Colours(kWhite, kRed, true)},
      {0xCF, false, k8, Colours(kWhite, kRed, true, true)},
      {0x07, true, kMono, Mono(false, false, false)},
      {0x0F, true, kMono, Mono(true, false, false)},
      {0x01, true, kMono, Mono(false, true, false)},
      {0x09, true, kMono, Mono(true, true, false)},
      {0x70, true, kMono, Mono(false, false, true)},
      {0x71, true, kMono, Mono(false, false, true)},
      {0x17, true, kMono, Mono(false, false, false)},
      {0x87, false, kMono, Mono(false, false, false, true)},
      {0x87, true, kMono, Mono(false, false, false)},
      {0x00, true, kMono, Mono(false, false, false, false, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "attribute " << std::hex << int{c.attr} << " mode " << static_cast<int>(c.mode)
                 << " bright " << c.bright_background);
    CellLook look = LookOf(c.attr, c.bright_background, c.mode);
    if (c.mode == kMono) {
      look.fg = c.look.fg;  // colours mean nothing in monochrome
      look.bg = c.look.bg;
    }
    EXPECT_EQ(look, c.look);
  }
}

// Never a colour on itself where the PC colours differ: on eight colours a
// bright background or a bright foreground on its own dark colour takes the
// nearest colour that differs, and in monochrome such a cell is not hidden.
TEST(CellLookTest, ForegroundAndBackgroundStayApart) {
  for (ColourMode mode : {ColourMode::kColour8, ColourMode::kColour16, ColourMode::kMonochrome}) {
    for (bool bright_background : {true, false}) {
      for (int attr = 0; attr < 256; ++attr) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " bright "
                                        << bright_background << " attribute " << std::hex << attr);
        const int pc_fg = attr & 0x0F;
        // When bit 0x80 means blinking it must not count as colour: 0x80 is then black on black
        // and skipped, but with bright backgrounds it is black on dark grey and has to stay
        // readable.
        const int pc_bg = (attr >> 4) & (bright_background ? 0x0F : 0x07);
        // Equal PC colours, such as 0x11, are text hidden on purpose, so nothing has to keep them
        // apart.
        if (pc_fg == pc_bg) continue;
        CellLook look = LookOf(static_cast<uint8_t>(attr), bright_background, mode);
        if (mode == ColourMode::kMonochrome) {
          EXPECT_FALSE(look.invisible);
        } else {
          // Bold doesn't count as a difference here; the colour numbers themselves must differ.
          EXPECT_NE(look.fg, look.bg);
        }
      }
    }
  }
}

// What stands in on eight colours: the bars of schemes 1, 3 and 6 (black on
// dark grey), a grey text on black, a bright foreground on its own colour.
TEST(CellLookTest, EightColoursChooseTheNearestColourThatDiffers) {
  struct Case {
    uint8_t attr;
    CellLook look;
  };
  // Eight colours lose the bright bit, so 8 falls onto 0 and 9 onto 1. If the two sides then meet,
  // the side that was bright moves: the background in 0x80, the foreground in 0x08 and 0x19. A
  // bright foreground is still marked by bold.
  const Case cases[] = {
      {0x80, Colours(kBlack, kWhite)},             // dark grey background: light grey
      {0x87, Colours(kWhite, kBlack)},             // ... unless the text is light grey
      {0x08, Colours(kWhite, kBlack, true)},       // dark grey text: bold light grey
      {0x19, Colours(6 /* cyan */, kBlue, true)},  // light blue on blue
      {0x9F, Colours(kWhite, kBlue, true)},        // light blue background: blue
      {0xE0, Colours(kBlack, kYellow)},            // yellow background: brown
      {0x1E, Colours(kYellow, kBlue, true)},       // nothing to move
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute " << std::hex << int{c.attr});
    EXPECT_EQ(LookOf(c.attr, true, ColourMode::kColour8), c.look);
  }
}

TEST(CellLookTest, PaletteOfTheTerminal) {
  struct Case {
    const char* name;
    int colours;
    const char* colorterm;
    const char* book_palette;
    Palette palette;
  };
  // BOOK_PALETTE=terminal beats everything else, and a direct-colour COLORTERM beats the colour
  // count, even a count of 8. Values not recognised in either variable leave the choice to the
  // count.
  const Case cases[] = {
      {"256 colours", 256, nullptr, nullptr, Palette::kVga256},
      {"direct colour", 256, "truecolor", nullptr, Palette::kVgaDirect},
      {"24bit", 8, "24bit", nullptr, Palette::kVgaDirect},
      {"16 colours", 16, nullptr, nullptr, Palette::kTerminal},
      {"8 colours", 8, "something", nullptr, Palette::kTerminal},
      {"BOOK_PALETTE=terminal", 256, "truecolor", "terminal", Palette::kTerminal},
      {"another BOOK_PALETTE", 256, nullptr, "vga", Palette::kVga256},
      {"BOOK_PALETTE=default-background", 256, nullptr, "default-background", Palette::kVga256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChoosePalette(c.colours, c.colorterm, c.book_palette), c.palette);
  }
}

// The VGA's colours in the 256-colour palette: brown is 170,85,0 (130), not
// the theme's yellow; the greys come from the grey ramp.
TEST(CellLookTest, VgaColoursInTheCube) {
  // Indexed by PC colour. Cube entries are 16 + 36r + 6g + b with steps 0 to 5, so brown is 16 +
  // 36 * 3 + 6 * 1 + 0 = 130. None lies below 16, where a terminal's theme sets the colours.
  const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                            240, 63, 83, 87, 203, 207, 227, 231};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(Nearest256(codepage::VgaColour(pc)), expected[pc]);
    EXPECT_EQ(VgaNearest256(pc), expected[pc]);
    // PcColourOf must undo LookOf's renumbering: PC blue 1 becomes terminal 4 and comes back as 1.
    EXPECT_EQ(PcColourOf(LookOf(static_cast<uint8_t>(pc), true, ColourMode::kColour16).fg), pc);
  }
}

TEST(CellLookTest, EveryColourCombinationHasItsOwnPair) {
  for (ColourMode mode : {ColourMode::kColour8, ColourMode::kColour16}) {
    int colours = mode == ColourMode::kColour16 ? 16 : 8;
    SCOPED_TRACE(colours);
    std::set<int> pairs;
    for (int bg = 0; bg < colours; ++bg) {
      for (int fg = 0; fg < colours; ++fg) {
        int pair = PairIndex(fg, bg, mode);
        EXPECT_GE(pair, 0);
        EXPECT_LT(pair, colours * colours);
        pairs.insert(pair);
      }
    }
    // With each index in range, a full set proves that no two combinations share a pair and no
    // number is left unused.
    EXPECT_EQ(pairs.size(), static_cast<size_t>(colours * colours));
    // A plain bg * colours + fg would give 7 here, so the numbering has to be arranged to put this
    // combination first.
    EXPECT_EQ(PairIndex(kWhite, kBlack, mode), 0) << "the terminal's default pair";
  }
}

TEST(CellLookTest, CursorVisibilityFromItsShape) {
  // Only 0, 0 hides the cursor; a start of 0 alone doesn't, as 0, 7 gives the most visible one. A
  // reversed range such as 7, 6 still shows a normal cursor.
  EXPECT_EQ(CursorVisibilityOf(0, 0), CursorVisibility::kHidden);
  EXPECT_EQ(CursorVisibilityOf(6, 7), CursorVisibility::kNormal);
  EXPECT_EQ(CursorVisibilityOf(12, 13), CursorVisibility::kNormal);
  EXPECT_EQ(CursorVisibilityOf(0, 7), CursorVisibility::kVeryVisible);
  EXPECT_EQ(CursorVisibilityOf(7, 6), CursorVisibility::kNormal);
}

}  // namespace
}  // namespace platform::tty
