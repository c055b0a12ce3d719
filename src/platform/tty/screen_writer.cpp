#include "platform/tty/screen_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "codepage/glyphs.h"
#include "codepage/vga_palette.h"

namespace platform::tty {
namespace {

// A run of equal cells shorter than this is written cell by cell: erasing
// or repeating it would save nothing.
constexpr int kShortestRun = 5;
// Gaps of unchanged cells up to this long may be written over again when
// that is cheaper than moving the cursor across them.
constexpr int kLongestWriteThrough = 6;
// Scrolling costs about as much as drawing this many rows' worth of moves.
constexpr int kFewestRowsSaved = 2;

CellLook Plain() {
  CellLook look;
  look.fg = -1;  // the terminal's own colours
  look.bg = -1;
  return look;
}

void AppendUtf8(char32_t ch, std::array<char, 4>& bytes, uint8_t& size) {
  if (ch < 0x80) {
    bytes[0] = static_cast<char>(ch);
    size = 1;
  } else if (ch < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (ch >> 6));
    bytes[1] = static_cast<char>(0x80 | (ch & 0x3F));
    size = 2;
  } else {
    bytes[0] = static_cast<char>(0xE0 | (ch >> 12));
    bytes[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (ch & 0x3F));
    size = 3;
  }
}

bool SameRow(const Cell* a, const Cell* b) {
  return std::memcmp(a, b, sizeof(Cell) * kColumns) == 0;
}

}  // namespace

WriterColours ChooseWriterColours(const TerminalCaps& caps, const char* no_colour,
                                  const char* colorterm, const char* book_palette) {
  WriterColours chosen;
  chosen.mode = ChooseColourMode(caps.has_colours, caps.colours, caps.pairs, no_colour);
  const Palette palette = ChoosePalette(caps.colours, colorterm, book_palette);
  if (chosen.mode == ColourMode::kColour8 && palette == Palette::kVgaDirect) {
    chosen.mode = ColourMode::kColour16;
  }
  if (chosen.mode == ColourMode::kColour16) chosen.palette = palette;
  return chosen;
}

ScreenWriter::ScreenWriter(TerminalCaps caps, ColourMode mode, bool utf8, Palette palette)
    : caps_(std::move(caps)), mode_(mode) {
  for (int code = 0; code < 256; ++code) {
    Glyph& glyph = glyphs_[static_cast<size_t>(code)];
    auto ch = static_cast<uint8_t>(code);
    if (utf8) {
      AppendUtf8(codepage::ShownGlyph(ch), glyph.bytes, glyph.size);
    } else {
      glyph.bytes[0] = codepage::Cp437ToAscii(ch);
      glyph.size = 1;
    }
  }
  ChooseColours(palette);
  shortest_address_ = CursorAddress(0, 0).size();
}

// The strings that set each terminal colour number of a look.
void ScreenWriter::ChooseColours(Palette palette) {
  const int colours = mode_ == ColourMode::kColour16 ? 16 : mode_ == ColourMode::kColour8 ? 8 : 0;
  const bool rgb_parameter = caps_.colours >= 0x1000000;  // a description of direct colour
  for (int colour = 0; colour < colours; ++colour) {
    const auto index = static_cast<size_t>(colour);
    const codepage::Rgb rgb = codepage::VgaColour(PcColourOf(colour));
    const int packed = rgb.r << 16 | rgb.g << 8 | rgb.b;
    const std::string channels =
        std::to_string(rgb.r) + ";" + std::to_string(rgb.g) + ";" + std::to_string(rgb.b) + "m";
    switch (palette) {
      case Palette::kTerminal:
        foreground_[index] = Expand(caps_.setaf, colour);
        background_[index] = Expand(caps_.setab, colour);
        break;
      case Palette::kVga256:
        foreground_[index] = Expand(caps_.setaf, Nearest256(rgb));
        background_[index] = Expand(caps_.setab, Nearest256(rgb));
        break;
      case Palette::kVgaDirect:
        // Without a description of direct colour, the sequences every such
        // terminal knows.
        foreground_[index] = rgb_parameter ? Expand(caps_.setaf, packed) : "\x1b[38;2;" + channels;
        background_[index] = rgb_parameter ? Expand(caps_.setab, packed) : "\x1b[48;2;" + channels;
        break;
    }
  }
}

void ScreenWriter::Cleared() {
  std::fill(stale_.begin(), stale_.end(), uint8_t{1});
  row_ = 0;
  column_ = 0;
  position_known_ = true;
  pen_known_ = false;
  visibility_.reset();
  region_known_ = false;
}

void ScreenWriter::Update(const ScreenMemory& screen, int rows, int columns, std::string& out) {
  Cursor cursor;
  cursor.visibility = CursorVisibilityOf(screen.cursor_start, screen.cursor_end);
  cursor.row = screen.cursor_row - 1;
  cursor.column = screen.cursor_column - 1;
  if (rows != rows_ || columns != columns_ || screen.Rows() != screen_rows_ ||
      screen.bright_background != bright_background_ || !looks_valid_) {
    Resize(screen.Rows(), rows, columns, screen.bright_background);
  }
  Draw(screen.cells(), cursor, out);
}

void ScreenWriter::Repaint(std::string& out) {
  std::vector<Cell> cells = shown_;
  Draw(cells, last_cursor_, out);
}

void ScreenWriter::HandOver(std::string& out) {
  if (rows_ > 0 && !caps_.csr.empty()) SetRegion(0, rows_ - 1, out);
  if (!pen_known_ || !(pen_ == Plain())) {
    out += caps_.sgr0;
    if (mode_ != ColourMode::kMonochrome) out += caps_.op;
    pen_ = Plain();
    pen_attr_ = -1;
    pen_known_ = true;
  }
  if (visibility_ != CursorVisibility::kNormal) {
    out += caps_.cnorm;
    visibility_ = CursorVisibility::kNormal;
  }
  if (!position_known_ || row_ != 0 || column_ != 0) {
    out += !caps_.home.empty() ? caps_.home : CursorAddress(0, 0);
    row_ = column_ = 0;
    position_known_ = true;
  }
}

// A new size or a new meaning of attribute bit 7: every row is drawn again.
void ScreenWriter::Resize(int screen_rows, int rows, int columns, bool bright_background) {
  screen_rows_ = screen_rows;
  rows_ = rows;
  columns_ = std::min(columns, kColumns);
  shown_.assign(static_cast<size_t>(screen_rows) * kColumns, Cell{});
  stale_.assign(static_cast<size_t>(screen_rows), uint8_t{1});
  bright_background_ = bright_background;
  pen_attr_ = -1;  // the looks change
  region_known_ = false;
  for (int attr = 0; attr < 256; ++attr) {
    CellLook look = LookOf(static_cast<uint8_t>(attr), bright_background, mode_);
    invisible_[static_cast<size_t>(attr)] = look.invisible;
    look.invisible = false;
    if (mode_ == ColourMode::kMonochrome) look.fg = look.bg = -1;
    looks_[static_cast<size_t>(attr)] = look;
  }
  looks_valid_ = true;
}

void ScreenWriter::Draw(const std::vector<Cell>& cells, Cursor cursor, std::string& out) {
  const int rows = std::min(screen_rows_, rows_);
  if (columns_ <= 0 || rows <= 0) return;
  // Set once at the start, the region lets a line feed move the cursor down.
  if (!region_known_ && !caps_.csr.empty() &&
      std::find(stale_.begin(), stale_.end(), uint8_t{1}) != stale_.end()) {
    SetRegion(0, rows_ - 1, out);
  }
  TryScroll(cells, out);
  for (int row = 0; row < rows; ++row) {
    DrawRow(cells.data() + static_cast<size_t>(row) * kColumns, row, out);
  }
  last_cursor_ = cursor;
  PlaceCursor(cursor, out);
}

// One row moved up or down by one over a band of rows: the terminal moves
// them itself, and only the row that comes free is drawn.
void ScreenWriter::TryScroll(const std::vector<Cell>& cells, std::string& out) {
  if (caps_.csr.empty() || columns_ < kColumns) return;
  const int rows = std::min(screen_rows_, rows_);
  auto wanted = [&](int row) { return cells.data() + static_cast<size_t>(row) * kColumns; };
  auto shown = [&](int row) { return shown_.data() + static_cast<size_t>(row) * kColumns; };
  auto known = [&](int row) { return stale_[static_cast<size_t>(row)] == 0; };
  int changed = 0;
  for (int row = 0; row < rows && changed < kFewestRowsSaved; ++row)
    changed += !known(row) || !SameRow(wanted(row), shown(row));
  if (changed < kFewestRowsSaved) return;
  struct Band {
    int top = 0, bottom = 0, saved = 0;
    bool up = true;
  } best;
  for (bool up : {true, false}) {
    if (up ? caps_.ind.empty() && caps_.indn.empty() : caps_.ri.empty() && caps_.rin.empty())
      continue;
    int start = -1, saved = 0;
    for (int row = 0; row <= rows; ++row) {
      // up: row shows what row + 1 showed; down: row + 1 shows what row showed.
      int to = up ? row : row + 1, from = up ? row + 1 : row;
      bool moved = row + 1 < rows && known(from) && SameRow(wanted(to), shown(from));
      if (moved) {
        if (start < 0) start = row;
        if (!known(to) || !SameRow(wanted(to), shown(to))) ++saved;
        continue;
      }
      if (start >= 0 && saved > best.saved) best = Band{start, row, saved, up};
      start = -1;
      saved = 0;
    }
  }
  if (best.saved >= kFewestRowsSaved) Scroll(best.top, best.bottom, best.up, out);
}

// The scrolling region stays set after a scroll (cursor addressing ignores
// it), so that the next scroll of the same rows costs a move and a line feed.
void ScreenWriter::Scroll(int top, int bottom, bool up, std::string& out) {
  SetRegion(top, bottom, out);
  MoveTo(up ? bottom : top, 0, nullptr, out);
  if (up) {
    out += !caps_.ind.empty() ? caps_.ind : Expand(caps_.indn, 1);
  } else {
    out += !caps_.ri.empty() ? caps_.ri : Expand(caps_.rin, 1);
  }
  Cell* first = shown_.data() + static_cast<size_t>(top) * kColumns;
  const size_t moved = static_cast<size_t>(bottom - top) * kColumns;
  if (up) {
    std::memmove(first, first + kColumns, moved * sizeof(Cell));
    std::rotate(stale_.begin() + top, stale_.begin() + top + 1, stale_.begin() + bottom + 1);
  } else {
    std::memmove(first + kColumns, first, moved * sizeof(Cell));
    std::rotate(stale_.begin() + top, stale_.begin() + bottom, stale_.begin() + bottom + 1);
  }
  // The row that came free: blank, in whatever colours the terminal chose.
  stale_[static_cast<size_t>(up ? bottom : top)] = 1;
}

void ScreenWriter::SetRegion(int top, int bottom, std::string& out) {
  if (region_known_ && region_top_ == top && region_bottom_ == bottom) return;
  out += Expand(caps_.csr, top, bottom);
  region_top_ = top;
  region_bottom_ = bottom;
  region_known_ = true;
  position_known_ = false;  // setting the region may move the cursor
}

// A cell that erasing to the end of the row shows as it should be: a blank
// whose look lies only in its background colour.
bool ScreenWriter::ErasesToEnd(Cell cell) const {
  if (caps_.el.empty()) return false;
  const CellLook& look = Look(cell);
  // Without bce erasing fills with the terminal's own background, which is
  // the look's only where the look has no colours (monochrome).
  if (!caps_.bce && look.bg >= 0) return false;
  if (look.reverse || look.underline) return false;
  return cell.ch == ' ' || cell.ch == 0 || Invisible(cell);
}

// How many cells in [from, to) differ from what the terminal shows.
int ScreenWriter::Changed(const Cell* wanted, const Cell* shown, bool stale, int from,
                          int to) const {
  if (stale) return to - from;
  int count = 0;
  for (int column = from; column < to; ++column) count += wanted[column] != shown[column];
  return count;
}

void ScreenWriter::DrawRow(const Cell* wanted, int row, std::string& out) {
  Cell* shown = shown_.data() + static_cast<size_t>(row) * kColumns;
  const bool stale = stale_[static_cast<size_t>(row)] != 0;
  if (!stale && SameRow(wanted, shown)) return;
  const int columns = columns_;
  int last = columns - 1;
  if (!stale) {
    while (last >= 0 && wanted[last] == shown[last]) --last;
  }
  // On a terminal that wraps at once, the last cell of the last row would
  // scroll the screen: it is left alone.
  if (caps_.am && !caps_.xenl && row == rows_ - 1 && last == columns - 1) --last;
  int run_end = 0;  // the end of the run of equal cells last measured
  for (int column = 0; column <= last;) {
    const Cell cell = wanted[column];
    if (!stale && cell == shown[column]) {
      ++column;
      continue;
    }
    if (column >= run_end) {
      run_end = column + 1;
      while (run_end < columns && wanted[run_end] == cell) ++run_end;
      if (run_end - column >= kShortestRun && WriteRun(wanted, row, column, run_end, last, out)) {
        column = run_end;
        continue;
      }
    }
    WriteCell(cell, row, column, out);
    ++column;
  }
  std::memcpy(shown, wanted, sizeof(Cell) * kColumns);
  stale_[static_cast<size_t>(row)] = 0;
}

// A run of equal cells [column, run_end) erased to the end of the row or
// sent as one character repeated, where that is cheaper than the cells
// that change in it; false when neither is.
bool ScreenWriter::WriteRun(const Cell* wanted, int row, int column, int run_end, int last,
                            std::string& out) {
  const Cell cell = wanted[column];
  const Cell* shown = shown_.data() + static_cast<size_t>(row) * kColumns;
  const bool stale = stale_[static_cast<size_t>(row)] != 0;
  const int changed = Changed(wanted, shown, stale, column, std::min(run_end, last + 1));
  if (run_end == columns_ && ErasesToEnd(cell) && changed > static_cast<int>(caps_.el.size())) {
    MoveTo(row, column, wanted, out);
    SetPen(cell.attr, out);
    out += caps_.el;
    return true;
  }
  const Glyph& glyph = GlyphOf(cell);
  if (caps_.rep.empty() || glyph.size != 1 || run_end > last + 1) return false;
  const std::string repeat = Expand(caps_.rep, glyph.bytes[0], run_end - column);
  if (static_cast<int>(repeat.size()) >= changed) return false;
  MoveTo(row, column, wanted, out);
  SetPen(cell.attr, out);
  out += repeat;
  column_ = run_end;
  if (run_end >= columns_) position_known_ = false;
  return true;
}

void ScreenWriter::WriteCell(Cell cell, int row, int column, std::string& out) {
  if (!position_known_ || row != row_ || column != column_) {
    MoveTo(row, column, shown_.data() + static_cast<size_t>(row) * kColumns, out);
  }
  if (!pen_known_ || cell.attr != pen_attr_) SetPen(cell.attr, out);
  const Glyph& glyph = GlyphOf(cell);
  out.append(glyph.bytes.data(), glyph.size);
  ++column_;
  // After the last column the cursor waits to wrap, differently from one
  // terminal to another.
  if (column_ >= columns_) position_known_ = false;
}

// row_cells: the cells the terminal shows on the row, so that a short gap
// of them can be written over again instead of moving across it.
void ScreenWriter::MoveTo(int row, int column, const Cell* row_cells, std::string& out) {
  if (position_known_ && row == row_ && column == column_) return;
  std::string relative;
  bool found = false;
  if (position_known_) {
    if (row == row_) {
      relative = Horizontal(column_, column, row_cells);
      found = !relative.empty();
    } else {
      relative = Vertical(row_, row);
      if (!relative.empty()) {
        std::string across = Horizontal(column_, column, nullptr);
        found = column == column_ || !across.empty();
        relative += across;
      }
      std::string down = LineFeeds(row, column, row_cells);
      if (!down.empty() && (!found || down.size() < relative.size())) {
        relative = std::move(down);
        found = true;
      }
    }
  }
  // The address is composed only where a relative move might not be shorter.
  if (found && relative.size() < shortest_address_) {
    out += relative;
  } else {
    const std::string absolute = CursorAddress(row, column);
    out += found && relative.size() < absolute.size() ? relative : absolute;
  }
  row_ = row;
  column_ = column;
  position_known_ = true;
}

// The cheapest move along a row, or nothing when none is known.
std::string ScreenWriter::Horizontal(int from, int to, const Cell* row_cells) {
  if (from == to) return std::string();
  std::string best = hpa_.Known() ? hpa_.Of(to) : std::string();
  auto consider = [&](std::string candidate) {
    if (!candidate.empty() && (best.empty() || candidate.size() < best.size()))
      best = std::move(candidate);
  };
  if (to > from) {
    consider(to - from == 1 && !caps_.cuf1.empty() ? caps_.cuf1 : cuf_.Of(to - from));
    if (row_cells != nullptr && to - from <= kLongestWriteThrough && pen_known_) {
      std::string through;
      for (int column = from; column < to; ++column) {
        Cell cell = row_cells[column];
        if (!(Look(cell) == pen_)) return best;
        const Glyph& glyph = GlyphOf(cell);
        through.append(glyph.bytes.data(), glyph.size);
      }
      consider(std::move(through));
    }
  } else {
    consider(from - to == 1 && !caps_.cub1.empty() ? caps_.cub1 : cub_.Of(from - to));
    if (to == 0) consider(caps_.cr);
  }
  return best;
}

// Down a few rows to `column` by carriage return and line feeds, which puts
// the cursor in the first column whether or not the terminal adds a carriage
// return to a line feed; never across the bottom of the scrolling region,
// where a line feed would scroll. Nothing where that cannot be done.
std::string ScreenWriter::LineFeeds(int row, int column, const Cell* row_cells) {
  constexpr int kMostLineFeeds = 2;
  if (caps_.cr.empty() || caps_.cud1 != "\n" || !region_known_) return std::string();
  if (row <= row_ || row - row_ > kMostLineFeeds) return std::string();
  if (row_ <= region_bottom_ && row > region_bottom_) return std::string();
  std::string across = Horizontal(0, column, row_cells);
  if (column != 0 && across.empty()) return std::string();
  return caps_.cr + std::string(static_cast<size_t>(row - row_), '\n') + across;
}

// The cheapest move up or down a column, or nothing. Such moves stop at the
// margins of the scrolling region, so none crosses one; a cursor-down that
// is a line feed is left out (the terminal may add a carriage return to it).
std::string ScreenWriter::Vertical(int from, int to) {
  if (!region_known_) return std::string();
  if (to > from) {
    if (from <= region_bottom_ && to > region_bottom_) return std::string();
    if (to - from == 1 && !caps_.cud1.empty() && caps_.cud1 != "\n") return caps_.cud1;
    return cud_.Of(to - from);
  }
  if (from >= region_top_ && to < region_top_) return std::string();
  if (from - to == 1 && !caps_.cuu1.empty()) return caps_.cuu1;
  return cuu_.Of(from - to);
}

const std::string& ScreenWriter::Expansions::Of(int value) {
  static const std::string kNone;
  if (cap_.empty() || value < 0) return kNone;
  const auto index = static_cast<size_t>(value);
  if (index >= values_.size()) values_.resize(index + 1);
  if (values_[index].empty()) values_[index] = Expand(cap_, value);
  return values_[index];
}

std::string ScreenWriter::CursorAddress(int row, int column) const {
  return Expand(caps_.cup, row, column);
}

void ScreenWriter::SetPen(uint8_t attr, std::string& out) {
  if (pen_known_ && attr == pen_attr_) return;
  const CellLook& look = looks_[attr];
  pen_attr_ = attr;
  if (pen_known_ && look == pen_) return;
  const bool lost = (pen_.bold && !look.bold) || (pen_.underline && !look.underline) ||
                    (pen_.reverse && !look.reverse) || (pen_.blink && !look.blink);
  if (!pen_known_ || lost) {
    out += caps_.sgr0;
    pen_ = Plain();
  }
  if (look.bold && !pen_.bold) out += caps_.bold;
  if (look.underline && !pen_.underline) out += caps_.smul;
  if (look.reverse && !pen_.reverse) out += caps_.rev;
  if (look.blink && !pen_.blink) out += caps_.blink;
  if (look.fg >= 0 && look.fg != pen_.fg) out += foreground_[static_cast<size_t>(look.fg)];
  if (look.bg >= 0 && look.bg != pen_.bg) out += background_[static_cast<size_t>(look.bg)];
  pen_ = look;
  pen_known_ = true;
}

void ScreenWriter::PlaceCursor(Cursor cursor, std::string& out) {
  CursorVisibility visibility = cursor.visibility;
  if (cursor.row < 0 || cursor.row >= std::min(screen_rows_, rows_) || cursor.column < 0 ||
      cursor.column >= columns_)
    visibility = CursorVisibility::kHidden;
  if (visibility != CursorVisibility::kHidden) {
    MoveTo(cursor.row, cursor.column, shown_.data() + static_cast<size_t>(cursor.row) * kColumns,
           out);
  }
  if (visibility == visibility_) return;
  const bool very_visible = visibility == CursorVisibility::kVeryVisible && !caps_.cvvis.empty();
  out += visibility == CursorVisibility::kHidden ? caps_.civis
         : very_visible                          ? caps_.cvvis
                                                 : caps_.cnorm;
  visibility_ = visibility;
}

}  // namespace platform::tty
