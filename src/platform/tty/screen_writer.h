// Brings a terminal up to date with the cell screen, composing the bytes
// from the terminal description alone. It keeps a copy of what the terminal
// shows and sends only what differs from it: changed cells, with cursor moves
// chosen by their cost, attributes and colours only where they change, a row
// moved by one with the terminal's scrolling, blanks to the end of a row
// erased or repeated where the description allows. Nothing changed, nothing
// sent. It only composes bytes: the caller writes them to the terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen_memory.h"
#include "platform/tty/cell_look.h"
#include "platform/tty/terminal_caps.h"

namespace platform::tty {

// How colours are shown on a terminal: the mode from its description and
// NO_COLOR (no_colour), the palette from COLORTERM and BOOK_PALETTE (see
// ChoosePalette; null when unset). A terminal of direct colour shows all
// sixteen colours whatever its description counts; on fewer than sixteen the
// palette is the terminal's own.
// BOOK_PALETTE=default-background (black_is_default) draws a black
// background as the terminal's own default one, so that erasing to the end
// of a row shows it also without bce: right on a dark terminal only.
struct WriterColours {
  ColourMode mode = ColourMode::kMonochrome;
  Palette palette = Palette::kTerminal;
  bool black_is_default = false;
};
WriterColours ChooseWriterColours(const TerminalCaps& caps, const char* no_colour,
                                  const char* colorterm, const char* book_palette);

class ScreenWriter {
 public:
  // utf8: the terminal shows Unicode glyphs (else ASCII look-alikes);
  // black_is_default as in WriterColours.
  ScreenWriter(TerminalCaps caps, ColourMode mode, bool utf8, Palette palette = Palette::kTerminal,
               bool black_is_default = false);
  ScreenWriter(const ScreenWriter&) = delete;
  ScreenWriter& operator=(const ScreenWriter&) = delete;

  // The terminal has just been cleared (blank, cursor at the top left); what
  // it shows is known no more, so the next Update draws every cell.
  void Cleared();

  // Appends to out what brings a terminal of `rows` by `columns` up to date
  // with the screen (only the cells that fit are drawn).
  void Update(const ScreenMemory& screen, int rows, int columns, std::string& out);

  // After Cleared: appends what draws the last screen again, as it was.
  void Repaint(std::string& out);

  // Appends what leaves the terminal with attributes off, the cursor shown
  // and at the top left, as a program taking it over expects to find it.
  void HandOver(std::string& out);

 private:
  struct Glyph {
    std::array<char, 4> bytes{};
    uint8_t size = 0;
  };
  struct Cursor {
    CursorVisibility visibility = CursorVisibility::kHidden;
    int row = 0;  // 0-based
    int column = 0;
  };

  // A parameterised string expanded for each value of one parameter, on use.
  class Expansions {
   public:
    explicit Expansions(const std::string& cap) : cap_(cap) {}
    bool Known() const { return !cap_.empty(); }
    // Inline where the value has been expanded before, as it has for nearly
    // every move.
    const std::string& Of(int value) {
      const auto index = static_cast<size_t>(value);
      if (value >= 0 && index < values_.size() && !values_[index].empty()) return values_[index];
      return Compose(value);
    }

   private:
    const std::string& Compose(int value);
    const std::string& cap_;
    std::vector<std::string> values_;
  };

  // One cursor movement of a move, priced before anything is composed: a
  // string of the description, an expansion of one (hpa, cuf, cub, cud, cuu
  // with its value) or cells written over again from column `value` on.
  struct Step {
    enum class Kind : uint8_t { kNone, kStay, kText, kHpa, kCuf, kCub, kCud, kCuu, kThrough };
    Kind kind = Kind::kNone;
    const std::string* text = nullptr;  // kText
    int value = 0;
    size_t cost = 0;
    bool Found() const { return kind != Kind::kNone; }
  };
  // Down by line feeds: a carriage return, `count` line feeds, then along
  // the row; count 0 where that cannot be done.
  struct Feeds {
    Step across;
    int count = 0;
    size_t cost = 0;
  };

  void Draw(const std::vector<Cell>& cells, Cursor cursor, std::string& out);
  void Resize(int screen_rows, int rows, int columns, bool bright_background);
  void TryScroll(const std::vector<Cell>& cells, std::string& out);
  void Scroll(int top, int bottom, bool up, std::string& out);
  void SetRegion(int top, int bottom, std::string& out);
  int RowInPen(const std::vector<Cell>& cells, int rows) const;
  void DrawRow(const Cell* wanted, int row, std::string& out);
  bool ErasesToEnd(Cell cell) const;
  int Changed(const Cell* wanted, const Cell* shown, bool stale, int from, int to) const;
  bool WriteRun(const Cell* wanted, int row, int column, int run_end, int last, std::string& out);
  void WriteCell(Cell cell, int row, int column, std::string& out);
  int WriteAlike(const Cell* wanted, const Cell* shown, bool stale, int column, int last,
                 int& run_end, std::string& out);
  void MoveTo(int row, int column, const Cell* row_cells, std::string& out);
  Step Horizontal(int from, int to, const Cell* row_cells);
  Step Vertical(int from, int to);
  Feeds LineFeeds(int row, int column, const Cell* row_cells);
  Step Through(int from, int to, const Cell* row_cells) const;
  void AppendStep(const Step& step, int to, const Cell* row_cells, std::string& out);
  std::string CursorAddress(int row, int column) const;
  void SetPen(uint8_t attr, std::string& out);
  const std::string& Colour(std::array<std::string, 16>& strings, const std::string& cap,
                            int colour);
  void PlaceCursor(Cursor cursor, std::string& out);
  const CellLook& Look(Cell cell) const { return looks_[cell.attr]; }
  bool Invisible(Cell cell) const { return invisible_[cell.attr]; }
  const Glyph& GlyphOf(Cell cell) const { return glyphs_[Invisible(cell) ? ' ' : cell.ch]; }

  TerminalCaps caps_;
  ColourMode mode_;
  std::array<Glyph, 256> glyphs_{};
  Palette palette_;
  bool black_is_default_;  // a black background is the terminal's default one
  // By terminal colour number: the strings that set it, composed on first use.
  std::array<std::string, 16> foreground_, background_;
  std::array<CellLook, 256> looks_{};  // by attribute, for bright_background_
  std::array<bool, 256> invisible_{};

  // What the terminal shows.
  std::vector<Cell> shown_;
  std::vector<uint8_t> stale_;  // per row: what it shows is not known
  int screen_rows_ = 0;         // rows of shown_
  int rows_ = 0;                // the terminal's size
  int columns_ = 0;
  bool bright_background_ = false;
  bool looks_valid_ = false;
  Cursor last_cursor_;

  // The terminal's own state.
  int row_ = 0;
  int column_ = 0;
  bool position_known_ = false;
  CellLook pen_;
  int pen_attr_ = -1;  // the attribute pen_ was set for, -1 for none
  bool pen_known_ = false;
  std::optional<CursorVisibility> visibility_;  // nothing while unknown
  int region_top_ = 0;                          // the scrolling region, where known
  int region_bottom_ = 0;
  bool region_known_ = false;

  size_t shortest_address_ = 0;  // no cursor address is shorter (that of the top left)

  Expansions hpa_{caps_.hpa}, cuf_{caps_.cuf}, cub_{caps_.cub}, cud_{caps_.cud}, cuu_{caps_.cuu};
};

}  // namespace platform::tty
