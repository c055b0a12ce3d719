// Every attribute the viewer draws with (the colour schemes, the menu
// styles, the prompts, the line editor and the search highlight) sent by the
// screen writer to terminals of 8, 16 and 256 colours and to a monochrome
// one: what the terminal then shows never has its text in the colour of its
// background where the PC colours differ.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "manuscript/colour_schemes.h"
#include "menu/menu_layout.h"
#include "platform/screen_memory.h"
#include "platform/tty/cell_look.h"
#include "platform/tty/screen_writer.h"
#include "platform/tty/terminal_caps.h"
#include "support/ansi_screen.h"

namespace platform::tty {
namespace {

constexpr int kRows = 25;

std::set<uint8_t> ViewerAttributes() {
  std::set<uint8_t> attrs = {
      0x0F, 0x1F,  // prompts: white on black, white on blue
      0x30, 0x70,  // the search highlight on colour and monochrome screens
      0x07,        // the size notice
  };
  for (const manuscript::SchemeAttrs& scheme : manuscript::kColourSchemes) {
    attrs.insert({scheme.normal, scheme.bold, scheme.italic, scheme.underline, scheme.bar});
  }
  for (int style = 1; style <= 10; ++style) {
    for (bool colour_screen : {true, false}) {
      const menu::MenuColours menu =
          menu::ChooseMenuColours(static_cast<uint8_t>(style), colour_screen);
      attrs.insert({menu.text, menu.bar});
    }
  }
  return attrs;
}

// The colour a model cell shows, with the terminal's own colours as light
// grey on black and reverse video applied.
struct Shown {
  int fg, bg;
};
Shown ShownColours(const support::AnsiCell& cell) {
  Shown shown{cell.fg < 0 ? 7 : cell.fg, cell.bg < 0 ? 0 : cell.bg};
  if (cell.reverse) std::swap(shown.fg, shown.bg);
  return shown;
}

TEST(ReadableColoursTest, NoTextInTheColourOfItsBackground) {
  struct Terminal {
    const char* name;
    const char* colorterm;
    ColourMode mode;
  };
  const Terminal terminals[] = {
      {"xterm", nullptr, ColourMode::kColour8},
      {"xterm-16color", nullptr, ColourMode::kColour16},
      {"xterm-256color", nullptr, ColourMode::kColour16},
      {"xterm-256color", "truecolor", ColourMode::kColour16},
      {"xterm-mono", nullptr, ColourMode::kMonochrome},
  };
  const std::set<uint8_t> attrs = ViewerAttributes();
  for (const Terminal& terminal : terminals) {
    TerminalCaps caps;
    ASSERT_TRUE(LoadTerminalCaps(terminal.name, caps))
        << "the terminal database lacks " << terminal.name;
    const WriterColours colours = ChooseWriterColours(caps, nullptr, terminal.colorterm, nullptr);
    ASSERT_EQ(colours.mode, terminal.mode) << terminal.name;
    for (bool bright_background : {true, false}) {
      ScreenWriter writer(caps, colours.mode, true, colours.palette);
      writer.Cleared();
      ScreenMemory screen(kRows);
      screen.bright_background = bright_background;
      int index = 0;
      for (uint8_t attr : attrs) screen.Put(index++, Cell{'A', attr});
      std::string out;
      writer.Update(screen, kRows, kColumns, out);
      support::AnsiScreen model(kRows, kColumns, caps.bce);
      model.Feed(out);
      ASSERT_EQ(model.unknown(), "") << terminal.name;
      index = 0;
      for (uint8_t attr : attrs) {
        SCOPED_TRACE(testing::Message()
                     << terminal.name << (terminal.colorterm ? " COLORTERM" : "") << " bright "
                     << bright_background << " attribute " << std::hex << int{attr});
        const int pc_fg = attr & 0x0F;
        const int pc_bg = (attr >> 4) & (bright_background ? 0x0F : 0x07);
        const support::AnsiCell& cell = model.At(index / kColumns, index % kColumns);
        ++index;
        if (pc_fg == pc_bg) continue;
        EXPECT_EQ(cell.ch, U'A') << "the text is hidden";
        const Shown shown = ShownColours(cell);
        EXPECT_NE(shown.fg, shown.bg);
      }
    }
  }
}

TEST(ReadableColoursTest, ColoursOfTheTerminal) {
  struct Case {
    const char* name;
    const char* terminal;
    const char* no_colour;
    const char* colorterm;
    const char* book_palette;
    ColourMode mode;
    Palette palette;
  };
  const Case cases[] = {
      {"8 colours", "xterm", nullptr, nullptr, nullptr, ColourMode::kColour8, Palette::kTerminal},
      {"8 colours of direct colour", "xterm", nullptr, "truecolor", nullptr, ColourMode::kColour16,
       Palette::kVgaDirect},
      {"16 colours", "xterm-16color", nullptr, nullptr, nullptr, ColourMode::kColour16,
       Palette::kTerminal},
      {"256 colours", "xterm-256color", nullptr, nullptr, nullptr, ColourMode::kColour16,
       Palette::kVga256},
      {"BOOK_PALETTE=terminal", "xterm-256color", nullptr, "24bit", "terminal",
       ColourMode::kColour16, Palette::kTerminal},
      {"NO_COLOR", "xterm-256color", "1", "truecolor", nullptr, ColourMode::kMonochrome,
       Palette::kTerminal},
      {"monochrome", "xterm-mono", nullptr, nullptr, nullptr, ColourMode::kMonochrome,
       Palette::kTerminal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalCaps caps;
    ASSERT_TRUE(LoadTerminalCaps(c.terminal, caps));
    const WriterColours colours =
        ChooseWriterColours(caps, c.no_colour, c.colorterm, c.book_palette);
    EXPECT_EQ(colours.mode, c.mode);
    EXPECT_EQ(colours.palette, c.palette);
  }
}

}  // namespace
}  // namespace platform::tty
