#include "platform/tty/screen_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "codepage/glyphs.h"
#include "platform/screen_memory.h"
#include "platform/tty/cell_look.h"
#include "platform/tty/terminal_caps.h"
#include "support/ansi_screen.h"

namespace platform::tty {
namespace {

using support::AnsiCell;
using support::AnsiScreen;

constexpr int kRows = 25;
constexpr uint8_t kBar = 0x70, kText = 0x17, kBold = 0x1F;

// One description that erases in the current background and repeats
// characters, one that does neither.
struct Description {
  const char* name;
  bool bce;
};
constexpr Description kDescriptions[] = {{"xterm-256color", true}, {"tmux-256color", false}};

// The ways a terminal shows the attributes: in colours (bit 7 a bright
// background, or blinking), in eight colours with bold for bright, or in
// monochrome with bold, underline and reverse; losing one of those takes
// resetting every attribute.
struct Looks {
  const char* name;
  ColourMode mode;
  bool bright_background;
};
constexpr Looks kLooks[] = {
    {"16 colours", ColourMode::kColour16, true},
    {"16 colours, bit 7 blinking", ColourMode::kColour16, false},
    {"8 colours", ColourMode::kColour8, true},
    {"monochrome", ColourMode::kMonochrome, true},
    {"monochrome, bit 7 blinking", ColourMode::kMonochrome, false},
};

// A terminal under test: a description with one way of showing attributes.
struct Terminal {
  Description description;
  Looks looks;
  std::string Name() const { return std::string(description.name) + ", " + looks.name; }
};

std::vector<Terminal> AllTerminals() {
  std::vector<Terminal> terminals;
  for (const Description& description : kDescriptions) {
    for (const Looks& looks : kLooks) terminals.push_back({description, looks});
  }
  return terminals;
}

void WriteText(ScreenMemory& screen, int column, int row, const std::string& text, uint8_t attr) {
  for (char ch : text) {
    screen.Put(ScreenMemory::IndexOf(column++, row), Cell{static_cast<uint8_t>(ch), attr});
  }
}

void FillRow(ScreenMemory& screen, int row, uint8_t attr) {
  WriteText(screen, 1, row, std::string(kColumns, ' '), attr);
}

// Text line n: words of varying length, the first of them bold.
void WriteLine(ScreenMemory& screen, int row, int n) {
  FillRow(screen, row, kText);
  std::string text = "Line " + std::to_string(n) + " of the book, about";
  for (int word = 0; word < n % 7; ++word) text += " and more";
  WriteText(screen, 3, row, text, kText);
  WriteText(screen, 3, row, "Line", kBold);
}

// A page as the viewer shows it: a bar above and below, text lines between.
void WritePage(ScreenMemory& screen, int first_line) {
  FillRow(screen, 1, kBar);
  WriteText(screen, 2, 1, "A book \xB3 Chapter one", kBar);
  for (int row = 2; row < kRows; ++row) WriteLine(screen, row, first_line + row - 2);
  FillRow(screen, kRows, kBar);
  WriteText(screen, 2, kRows, "L: " + std::to_string(first_line), kBar);
}

void MoveRows(ScreenMemory& screen, int from, int to, int by) {
  if (by < 0) {
    for (int row = from; row <= to; ++row) {
      for (int column = 1; column <= kColumns; ++column)
        screen.Put(ScreenMemory::IndexOf(column, row), screen.At(column, row - by));
    }
  } else {
    for (int row = to; row >= from; --row) {
      for (int column = 1; column <= kColumns; ++column)
        screen.Put(ScreenMemory::IndexOf(column, row), screen.At(column, row - by));
    }
  }
}

std::string Flags(bool bold, bool underline, bool reverse, bool blink) {
  return std::string(bold ? " bold" : "") + (underline ? " underline" : "") +
         (reverse ? " reverse" : "") + (blink ? " blink" : "");
}

class WriterFixture {
 public:
  // black_is_default: a black background is drawn as the terminal's own.
  explicit WriterFixture(const Terminal& terminal, bool black_is_default = false)
      : mode_(terminal.looks.mode),
        model_(kRows, kColumns, terminal.description.bce),
        screen_(kRows),
        black_is_default_(black_is_default) {
    TerminalCaps caps;
    loaded_ = LoadTerminalCaps(terminal.description.name, caps);
    bce_ = caps.bce;
    el_ = caps.el;
    writer_ = std::make_unique<ScreenWriter>(std::move(caps), mode_, true, Palette::kTerminal,
                                             black_is_default);
    writer_->Cleared();
    screen_.bright_background = terminal.looks.bright_background;
    screen_.cursor_start = screen_.cursor_end = 0;
  }

  bool loaded() const { return loaded_; }
  bool bce() const { return bce_; }
  const std::string& el() const { return el_; }
  ScreenMemory& screen() { return screen_; }
  const AnsiScreen& model() const { return model_; }
  ScreenWriter& writer() { return *writer_; }

  std::string Update() {
    std::string out;
    writer_->Update(screen_, kRows, kColumns, out);
    model_.Feed(out);
    return out;
  }

  // Every cell of the model terminal shows the screen's cell: its glyph and
  // look (a blank only its background; in monochrome the terminal's own
  // colours).
  void ExpectShown() const {
    EXPECT_EQ(model_.unknown(), "");
    int wrong = 0;
    for (int row = 1; row <= screen_.Rows() && wrong < 3; ++row) {
      for (int column = 1; column <= kColumns && wrong < 3; ++column) {
        Cell cell = screen_.At(column, row);
        CellLook look = LookOf(cell.attr, screen_.bright_background, mode_);
        if (mode_ == ColourMode::kMonochrome) look.fg = look.bg = -1;
        if (black_is_default_ && look.bg == 0) look.bg = -1;
        char32_t glyph = look.invisible ? U' ' : codepage::ShownGlyph(cell.ch);
        const AnsiCell& shown = model_.At(row - 1, column - 1);
        bool same = shown.ch == glyph && shown.bg == look.bg && shown.reverse == look.reverse &&
                    shown.underline == look.underline;
        if (glyph != U' ') {
          same =
              same && shown.fg == look.fg && shown.bold == look.bold && shown.blink == look.blink;
        }
        if (!same) {
          ++wrong;
          ADD_FAILURE() << "column " << column << " row " << row << ": shows U+" << std::hex
                        << static_cast<int>(shown.ch) << " fg " << std::dec << shown.fg << " bg "
                        << shown.bg
                        << Flags(shown.bold, shown.underline, shown.reverse, shown.blink)
                        << ", should be U+" << std::hex << static_cast<int>(glyph) << " fg "
                        << std::dec << look.fg << " bg " << look.bg
                        << Flags(look.bold, look.underline, look.reverse, look.blink);
        }
      }
    }
  }

 private:
  ColourMode mode_;
  AnsiScreen model_;
  ScreenMemory screen_;
  std::unique_ptr<ScreenWriter> writer_;
  bool black_is_default_;
  bool loaded_ = false;
  bool bce_ = false;
  std::string el_;
};

TEST(ScreenWriterTest, ChangesAreShownWithFewBytes) {
  struct Case {
    const char* name;
    std::function<void(ScreenMemory&)> change;
    size_t most_bytes_bce;  // on the description with bce and rep
    size_t most_bytes;      // on the one without
  };
  const Case cases[] = {
      {"an unchanged grid sends nothing", [](ScreenMemory&) {}, 0, 0},
      {"a changed cell",
       [](ScreenMemory& s) {
         s.Put(ScreenMemory::IndexOf(40, 12), Cell{'X', kText});
       },
       24, 24},
      {"a changed colour",
       [](ScreenMemory& s) {
         Cell cell = s.At(4, 5);
         s.Put(ScreenMemory::IndexOf(4, 5), Cell{cell.ch, 0x4E});
       },
       30, 30},
      {"a scroll up by one",
       [](ScreenMemory& s) {
         MoveRows(s, 2, 23, -1);
         WriteLine(s, 24, 100);
       },
       130, 190},
      {"a scroll down by one",
       [](ScreenMemory& s) {
         MoveRows(s, 3, 24, 1);
         WriteLine(s, 2, 0);
       },
       130, 190},
      {"a scroll up with the status line changed",
       [](ScreenMemory& s) {
         MoveRows(s, 2, 23, -1);
         WriteLine(s, 24, 100);
         WriteText(s, 5, kRows, "2", kBar);
       },
       150, 210},
      {"blanks to the end of a row",
       [](ScreenMemory& s) {
         FillRow(s, 12, kText);
         WriteText(s, 3, 12, "Short.", kText);
       },
       30, 110},
      {"a row of one repeated character",
       [](ScreenMemory& s) { WriteText(s, 1, 12, std::string(kColumns, '='), kText); }, 30, 110},
      {"every cell blank in another colour",
       [](ScreenMemory& s) {
         for (int row = 1; row <= kRows; ++row) FillRow(s, row, 0x4E);
       },
       kRows * 15, kRows * 95},
      {"a visible cursor",
       [](ScreenMemory& s) {
         s.cursor_start = 6;
         s.cursor_end = 7;
         s.cursor_column = 10;
         s.cursor_row = 12;
       },
       30, 30},
  };
  for (const Terminal& terminal : AllTerminals()) {
    const Description& description = terminal.description;
    for (const Case& c : cases) {
      SCOPED_TRACE(terminal.Name() + ": " + c.name);
      WriterFixture f(terminal);
      ASSERT_TRUE(f.loaded()) << "the terminal database lacks " << description.name;
      ASSERT_EQ(f.bce(), description.bce);
      WritePage(f.screen(), 1);
      f.Update();
      f.ExpectShown();
      c.change(f.screen());
      std::string sent = f.Update();
      f.ExpectShown();
      EXPECT_LE(sent.size(), description.bce ? c.most_bytes_bce : c.most_bytes);
      EXPECT_EQ(f.Update(), "") << "once shown, nothing more to send";
      const ScreenMemory& s = f.screen();
      if (s.CursorVisible()) {
        EXPECT_TRUE(f.model().cursor_visible());
        EXPECT_EQ(f.model().cursor_row(), s.cursor_row - 1);
        EXPECT_EQ(f.model().cursor_column(), s.cursor_column - 1);
      } else {
        EXPECT_FALSE(f.model().cursor_visible());
      }
    }
  }
}

// The scrolling region is set for one scroll only: the next one, of another
// band of rows, and every move after it, find the whole screen again.
TEST(ScreenWriterTest, ScrollsOfDifferentBandsInTurn) {
  for (const Terminal& terminal : AllTerminals()) {
    SCOPED_TRACE(terminal.Name());
    WriterFixture f(terminal);
    ASSERT_TRUE(f.loaded());
    ScreenMemory& s = f.screen();
    WritePage(s, 1);
    f.Update();
    MoveRows(s, 2, 23, -1);
    WriteLine(s, 24, 50);
    f.Update();
    f.ExpectShown();
    MoveRows(s, 1, kRows - 1, -1);
    WriteLine(s, kRows, 51);
    f.Update();
    f.ExpectShown();
    MoveRows(s, 2, kRows, 1);
    WriteLine(s, 1, 52);
    f.Update();
    f.ExpectShown();
    // A band that ends above the status line, then a change in its last row
    // and in the status line: the move between them must not scroll.
    MoveRows(s, 2, 23, -1);
    WriteLine(s, 24, 53);
    f.Update();
    WriteText(s, 70, 24, "x", kText);
    WriteText(s, 3, kRows, "y", kBar);
    f.Update();
    f.ExpectShown();
    // Cursor-down stops at the region's bottom: a move from inside the band
    // to the status line must not use it.
    WriteText(s, 10, 20, "z", kText);
    WriteText(s, 1, kRows, "w", kBar);
    f.Update();
    f.ExpectShown();
  }
}

// A fixed sequence of pseudo-random changes as the viewer makes them (pages,
// scrolls of one row over bands of rows, short texts, runs of blanks and of
// one character, colours, the cursor): after each, the model terminal shows
// every cell as it should be.
TEST(ScreenWriterTest, EveryChangeOfALongSequenceIsShown) {
  for (const Terminal& terminal : AllTerminals()) {
    SCOPED_TRACE(terminal.Name());
    WriterFixture f(terminal);
    ASSERT_TRUE(f.loaded());
    ScreenMemory& s = f.screen();
    WritePage(s, 1);
    f.Update();
    uint32_t x = 12345;
    auto next = [&x](uint32_t below) {
      x = x * 1103515245u + 12345u;
      return static_cast<int>((x >> 8) % below);
    };
    const uint8_t attrs[] = {kText, kBold, kBar, 0x07, 0x4E, 0x00, 0x8F};
    for (int step = 0; step < 400; ++step) {
      SCOPED_TRACE(step);
      const int row = 1 + next(kRows), column = 1 + next(kColumns);
      const uint8_t attr = attrs[next(std::size(attrs))];
      switch (next(6)) {
        case 0:
          WritePage(s, next(500));
          break;
        case 1: {
          const int top = 1 + next(kRows - 1), bottom = top + 1 + next(kRows - top);
          const bool up = next(2) == 0;
          MoveRows(s, up ? top : top + 1, up ? bottom - 1 : bottom, up ? -1 : 1);
          WriteLine(s, up ? bottom : top, next(500));
          break;
        }
        case 2:
          WriteText(s, column, row, "word" + std::to_string(step), attr);
          break;
        case 3:
          WriteText(s, column, row, std::string(static_cast<size_t>(kColumns + 1 - column), ' '),
                    attr);
          break;
        case 4:
          WriteText(s, column, row, std::string(static_cast<size_t>(1 + next(30)), '\xC4'), attr);
          break;
        default:
          s.cursor_start = next(2) == 0 ? 0 : 6;
          s.cursor_end = s.cursor_start == 0 ? 0 : 7;
          s.cursor_row = row;
          s.cursor_column = column;
          break;
      }
      f.Update();
      f.ExpectShown();
      if (testing::Test::HasFailure()) return;
      if (s.CursorVisible()) {
        ASSERT_EQ(f.model().cursor_row(), s.cursor_row - 1);
        ASSERT_EQ(f.model().cursor_column(), s.cursor_column - 1);
      }
    }
  }
}

// Blanks at the end of a row are erased only where erasing fills with the
// current background; elsewhere the description's erase would show the
// terminal's own background, and the model catches that. In monochrome the
// blanks have the terminal's own background, which every erase fills with.
TEST(ScreenWriterTest, ErasesToTheEndOfARowOnlyWithBce) {
  for (const Terminal& terminal : AllTerminals()) {
    SCOPED_TRACE(terminal.Name());
    WriterFixture f(terminal);
    ASSERT_TRUE(f.loaded());
    WritePage(f.screen(), 1);
    f.Update();
    FillRow(f.screen(), 12, kText);
    std::string sent = f.Update();
    f.ExpectShown();
    const bool erases = terminal.description.bce || terminal.looks.mode == ColourMode::kMonochrome;
    EXPECT_EQ(sent.find(f.el()) != std::string::npos, erases) << sent;
  }
}

// On a monochrome display a blank has the terminal's own background, which
// erasing fills with on every terminal: blanks to the end of a row are
// erased with or without bce, unless they are shown reversed.
TEST(ScreenWriterTest, MonochromeBlanksAreErasedEverywhere) {
  struct Case {
    const char* name;
    uint8_t attr;
    bool erased;
  };
  const Case cases[] = {{"normal blanks", 0x07, true}, {"reversed blanks", 0x70, false}};
  for (const Description& description : kDescriptions) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(description.name) + ": " + c.name);
      TerminalCaps caps;
      ASSERT_TRUE(LoadTerminalCaps(description.name, caps));
      const std::string el = caps.el;
      ScreenWriter writer(std::move(caps), ColourMode::kMonochrome, true);
      writer.Cleared();
      ScreenMemory screen(kRows);
      WriteText(screen, 1, 12, std::string(kColumns, 'x'), 0x07);
      AnsiScreen model(kRows, kColumns, description.bce);
      std::string out;
      writer.Update(screen, kRows, kColumns, out);
      WriteText(screen, 1, 12, "kept" + std::string(kColumns - 4, ' '), c.attr);
      WriteText(screen, 1, 12, "kept", 0x07);
      writer.Update(screen, kRows, kColumns, out);
      model.Feed(out);
      EXPECT_EQ(model.unknown(), "");
      EXPECT_EQ(out.find("kept" + el) != std::string::npos, c.erased) << out;
      for (int column = 4; column < kColumns; ++column) {
        ASSERT_EQ(model.At(11, column).ch, U' ') << "column " << column + 1;
        ASSERT_EQ(model.At(11, column).reverse, !c.erased) << "column " << column + 1;
      }
    }
  }
}

// A stopped and continued program: the terminal was cleared, and the last
// screen comes back whole.
TEST(ScreenWriterTest, RepaintDrawsTheLastScreenAgain) {
  for (const Terminal& terminal : AllTerminals()) {
    SCOPED_TRACE(terminal.Name());
    WriterFixture f(terminal);
    ASSERT_TRUE(f.loaded());
    WritePage(f.screen(), 7);
    f.Update();
    AnsiScreen cleared(kRows, kColumns, terminal.description.bce);
    ScreenWriter& writer = f.writer();
    writer.Cleared();
    std::string out;
    writer.Repaint(out);
    cleared.Feed(out);
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        ASSERT_EQ(cleared.At(row, column).ch, f.model().At(row, column).ch)
            << "column " << column + 1 << " row " << row + 1;
        ASSERT_EQ(cleared.At(row, column).bg, f.model().At(row, column).bg);
      }
    }
  }
}

// With the VGA palette the colours arrive as the VGA's: brown text on blue
// as 256-colour numbers 130 on 19, or in direct colour as 170,85,0 on 0,0,170.
TEST(ScreenWriterTest, VgaPalette) {
  TerminalCaps caps;
  ASSERT_TRUE(LoadTerminalCaps("xterm-256color", caps));
  struct Case {
    const char* name;
    Palette palette;
    int fg, bg;
  };
  const Case cases[] = {
      {"256 colours", Palette::kVga256, 130, 19},
      {"direct colour", Palette::kVgaDirect, 0x1000000 | 170 << 16 | 85 << 8, 0x1000000 | 170},
      {"the terminal's own", Palette::kTerminal, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenWriter writer(caps, ColourMode::kColour16, true, c.palette);
    writer.Cleared();
    ScreenMemory screen(kRows);
    screen.Put(0, Cell{'b', 0x16});
    std::string out;
    writer.Update(screen, kRows, kColumns, out);
    AnsiScreen model(kRows, kColumns, true);
    model.Feed(out);
    EXPECT_EQ(model.unknown(), "");
    EXPECT_EQ(model.At(0, 0).ch, U'b');
    EXPECT_EQ(model.At(0, 0).fg, c.fg);
    EXPECT_EQ(model.At(0, 0).bg, c.bg);
  }
}

// Two plain SGR sequences in a row (ESC [ 38;5;7 m ESC [ 48;5;0 m), which one
// sequence would say in fewer bytes.
bool HasUnjoinedSgr(const std::string& out) {
  static const std::regex kTwo("\x1b\\[[0-9;]+m\x1b\\[[0-9;]+m");
  return std::regex_search(out, kTwo);
}

// What changes the pen comes as one sequence, attributes and both colours,
// with each palette; the model terminal reads it as the cells' looks.
TEST(ScreenWriterTest, APenChangeIsOneSequence) {
  const Palette palettes[] = {Palette::kTerminal, Palette::kVga256, Palette::kVgaDirect};
  for (const Description& description : kDescriptions) {
    for (Palette palette : palettes) {
      SCOPED_TRACE(std::string(description.name) + ", palette " +
                   std::to_string(static_cast<int>(palette)));
      TerminalCaps caps;
      ASSERT_TRUE(LoadTerminalCaps(description.name, caps));
      ScreenWriter writer(caps, ColourMode::kColour16, true, palette);
      writer.Cleared();
      ScreenMemory screen(kRows);
      screen.bright_background = true;
      WritePage(screen, 1);
      WriteText(screen, 30, 6, "blinking", 0xCE);  // bright red background, yellow
      WriteText(screen, 40, 6, "dim", 0x08);
      std::string out;
      writer.Update(screen, kRows, kColumns, out);
      EXPECT_FALSE(HasUnjoinedSgr(out)) << out;
      AnsiScreen model(kRows, kColumns, description.bce);
      model.Feed(out);
      EXPECT_EQ(model.unknown(), "");
      for (const auto& [column, row] : {std::pair{1, 1}, {3, 2}, {8, 2}, {30, 6}, {40, 6}}) {
        SCOPED_TRACE("column " + std::to_string(column) + " row " + std::to_string(row));
        const Cell cell = screen.At(column, row);
        const CellLook look = LookOf(cell.attr, true, ColourMode::kColour16);
        const AnsiCell& shown = model.At(row - 1, column - 1);
        EXPECT_EQ(shown.ch, codepage::ShownGlyph(cell.ch));
        if (palette == Palette::kTerminal) {
          EXPECT_EQ(shown.fg, look.fg);
          EXPECT_EQ(shown.bg, look.bg);
        } else {
          EXPECT_GE(shown.fg, 16);
          EXPECT_GE(shown.bg, 16);
        }
      }
    }
  }
}

// With a black background drawn as the terminal's own, blanks on black are
// erased to the end of the row also without bce; other backgrounds keep
// their colour, and without bce the page takes far fewer bytes than in the
// black of the palette.
TEST(ScreenWriterTest, BlackAsTheDefaultBackgroundErasesWithoutBce) {
  auto page = [](ScreenMemory& screen) {
    WritePage(screen, 1);
    for (int row = 2; row < kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const Cell cell = screen.At(column, row);
        screen.Put(ScreenMemory::IndexOf(column, row),
                   Cell{cell.ch, static_cast<uint8_t>(cell.attr == kText ? 0x07 : 0x0F)});
      }
    }
  };
  for (const Description& description : kDescriptions) {
    SCOPED_TRACE(description.name);
    WriterFixture plain(Terminal{description, kLooks[0]});
    WriterFixture dark(Terminal{description, kLooks[0]}, true);
    ASSERT_TRUE(plain.loaded() && dark.loaded());
    page(plain.screen());
    page(dark.screen());
    const std::string plain_bytes = plain.Update();
    const std::string dark_bytes = dark.Update();
    dark.ExpectShown();
    EXPECT_NE(dark_bytes.find(dark.el()), std::string::npos);
    if (!description.bce) {
      EXPECT_LT(dark_bytes.size(), plain_bytes.size() * 3 / 4);
    }
    EXPECT_EQ(dark.model().At(4, 70).bg, -1);
    EXPECT_EQ(dark.model().At(0, 70).bg, 7) << "the bar keeps its grey";
    // A row on black after one in colour: the colour goes, also on the same row.
    WriteText(dark.screen(), 1, 5, "bar", kBar);
    WriteText(dark.screen(), 4, 5, std::string(kColumns - 3, ' '), 0x07);
    dark.Update();
    dark.ExpectShown();
  }
}

// Before the terminal is handed over: attributes off, the cursor shown, at
// the top left, as a program taking the terminal over expects to find it.
TEST(ScreenWriterTest, HandOverLeavesThePlainTerminal) {
  for (const Terminal& terminal : AllTerminals()) {
    SCOPED_TRACE(terminal.Name());
    WriterFixture f(terminal);
    ASSERT_TRUE(f.loaded());
    WritePage(f.screen(), 1);
    f.screen().cursor_start = f.screen().cursor_end = 0;
    f.Update();
    std::string out;
    f.writer().HandOver(out);
    AnsiScreen after = f.model();
    after.Feed(out + "x");
    EXPECT_TRUE(after.cursor_visible());
    EXPECT_EQ(after.cursor_row(), 0);
    EXPECT_EQ(after.cursor_column(), 1);
    const AnsiCell& written = after.At(0, 0);
    EXPECT_EQ(written.fg, -1);
    EXPECT_EQ(written.bg, -1);
    EXPECT_FALSE(written.bold || written.reverse || written.underline || written.blink);
  }
}

}  // namespace
}  // namespace platform::tty
