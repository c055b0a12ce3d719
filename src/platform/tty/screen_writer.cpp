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

// The strings that change the pen, one after another; those of the plain
// form ESC [ parameters m (digits and semicolons) joined into one sequence,
// ESC [ a ; b m, as ECMA-48 allows and every terminal of such strings takes.
class SgrJoiner {
 public:
  explicit SgrJoiner(std::string& out) : out_(out) {}
  void Add(const std::string& piece) {
    if (!Plain(piece)) {
      out_ += piece;
      joinable_ = false;
      return;
    }
    if (joinable_) {
      out_.back() = ';';
      out_.append(piece, 2, std::string::npos);
    } else {
      out_ += piece;
      joinable_ = true;
    }
  }

 private:
  static bool Plain(const std::string& piece) {
    if (piece.size() < 4 || piece[0] != '\x1b' || piece[1] != '[' || piece.back() != 'm') {
      return false;
    }
    for (size_t i = 2; i + 1 < piece.size(); ++i) {
      if ((piece[i] < '0' || piece[i] > '9') && piece[i] != ';') return false;
    }
    return true;
  }

  std::string& out_;
  bool joinable_ = false;  // out_ ends with a plain sequence this joiner added
};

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
  chosen.black_is_default = chosen.mode != ColourMode::kMonochrome && book_palette != nullptr &&
                            std::strcmp(book_palette, "default-background") == 0;
  return chosen;
}

ScreenWriter::ScreenWriter(TerminalCaps caps, ColourMode mode, bool utf8, Palette palette,
                           bool black_is_default)
    : caps_(std::move(caps)),
      mode_(mode),
      palette_(palette),
      black_is_default_(black_is_default && mode != ColourMode::kMonochrome) {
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
  shortest_address_ = CursorAddress(0, 0).size();
}

// The string that sets a terminal colour number of a look (cap: setaf or
// setab), composed the first time the colour is used.
const std::string& ScreenWriter::Colour(std::array<std::string, 16>& strings,
                                        const std::string& cap, int colour) {
  std::string& text = strings[static_cast<size_t>(colour)];
  if (!text.empty()) return text;
  const codepage::Rgb rgb = codepage::VgaColour(PcColourOf(colour));
  switch (palette_) {
    case Palette::kTerminal:
      text = Expand(cap, colour);
      break;
    case Palette::kVga256:
      text = Expand(cap, VgaNearest256(PcColourOf(colour)));
      break;
    case Palette::kVgaDirect:
      // Without a description of direct colour, the sequences every such
      // terminal knows.
      if (caps_.colours >= 0x1000000) {
        text = Expand(cap, rgb.r << 16 | rgb.g << 8 | rgb.b);
      } else {
        text = &strings == &foreground_ ? "\x1b[38;2;" : "\x1b[48;2;";
        text +=
            std::to_string(rgb.r) + ";" + std::to_string(rgb.g) + ";" + std::to_string(rgb.b) + "m";
      }
      break;
  }
  return text;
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
    if (black_is_default_ && look.bg == 0) look.bg = -1;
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
  const int first = RowInPen(cells, rows);
  if (first >= 0) DrawRow(cells.data() + static_cast<size_t>(first) * kColumns, first, out);
  for (int row = 0; row < rows; ++row) {
    if (row != first) DrawRow(cells.data() + static_cast<size_t>(row) * kColumns, row, out);
  }
  last_cursor_ = cursor;
  PlaceCursor(cursor, out);
}

// The first row to draw whose first change is in the attribute the pen has,
// or -1: drawn before the others, it saves a change of the pen and one back
// (a Down changes the status line and the row that came in, in turn).
int ScreenWriter::RowInPen(const std::vector<Cell>& cells, int rows) const {
  if (!pen_known_) return -1;
  for (int row = 0; row < rows; ++row) {
    const Cell* wanted = cells.data() + static_cast<size_t>(row) * kColumns;
    const Cell* shown = shown_.data() + static_cast<size_t>(row) * kColumns;
    int column = 0;
    if (stale_[static_cast<size_t>(row)] == 0) {
      if (SameRow(wanted, shown)) continue;
      while (wanted[column] == shown[column]) ++column;
    }
    if (wanted[column].attr == pen_attr_) return row;
  }
  return -1;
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
    column = WriteAlike(wanted, shown, stale, column + 1, last, run_end, out);
  }
  std::memcpy(shown, wanted, sizeof(Cell) * kColumns);
  stale_[static_cast<size_t>(row)] = 0;
}

// After a cell written with WriteCell: the changed cells that follow it in
// the same attribute, up to `last`, as their glyphs alone (the cursor and
// the pen are where they should be), until a run of equal cells begins that
// the caller may erase or repeat. Gives the column to go on from.
int ScreenWriter::WriteAlike(const Cell* wanted, const Cell* shown, bool stale, int column,
                             int last, int& run_end, std::string& out) {
  // The cursor is at `column`; past the last column it waits to wrap.
  const int end = std::min(last + 1, columns_);
  const bool invisible = invisible_[static_cast<uint8_t>(pen_attr_)];
  std::array<char, kColumns * 4> glyphs;
  size_t size = 0;
  const int first = column;
  for (; column < end; ++column) {
    const Cell cell = wanted[column];
    if (cell.attr != pen_attr_ || (!stale && cell == shown[column])) break;
    if (column >= run_end) {
      run_end = column + 1;
      while (run_end < columns_ && wanted[run_end] == cell) ++run_end;
      if (run_end - column >= kShortestRun) {
        run_end = column;  // measured again by the caller
        break;
      }
    }
    const Glyph& glyph = glyphs_[invisible ? ' ' : cell.ch];
    std::memcpy(glyphs.data() + size, glyph.bytes.data(), glyph.bytes.size());
    size += glyph.size;
  }
  out.append(glyphs.data(), size);
  column_ += column - first;
  if (column_ >= columns_) position_known_ = false;
  return column;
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
  if (glyph.size == 1) {
    out += glyph.bytes[0];
  } else {
    out.append(glyph.bytes.data(), glyph.size);
  }
  ++column_;
  // After the last column the cursor waits to wrap, differently from one
  // terminal to another.
  if (column_ >= columns_) position_known_ = false;
}

// row_cells: the cells the terminal shows on the row, so that a short gap
// of them can be written over again instead of moving across it. Each way
// of moving is priced first; only the cheapest is composed, and a cursor
// address only where no relative move is shorter than the shortest one.
void ScreenWriter::MoveTo(int row, int column, const Cell* row_cells, std::string& out) {
  if (position_known_ && row == row_ && column == column_) return;
  Step vertical, across;
  Feeds feeds;
  bool found = false;
  if (position_known_) {
    if (row == row_) {
      across = Horizontal(column_, column, row_cells);
      found = across.Found();
    } else {
      vertical = Vertical(row_, row);
      if (vertical.Found()) {
        across = Horizontal(column_, column, nullptr);
        found = across.Found();
      }
      feeds = LineFeeds(row, column, row_cells);
      if (feeds.count > 0 && found && feeds.cost >= vertical.cost + across.cost) feeds.count = 0;
      if (feeds.count > 0) found = true;
    }
  }
  const size_t cost = feeds.count > 0 ? feeds.cost : vertical.cost + across.cost;
  const size_t start = out.size();
  if (!found || cost >= shortest_address_) {
    AppendExpanded(out, caps_.cup, row, column);
    found = found && cost < out.size() - start;
    if (found) out.resize(start);
  }
  if (found && feeds.count > 0) {
    out += caps_.cr;
    out.append(static_cast<size_t>(feeds.count), '\n');
    AppendStep(feeds.across, column, row_cells, out);
  } else if (found) {
    AppendStep(vertical, row, nullptr, out);
    AppendStep(across, column, row_cells, out);
  }
  row_ = row;
  column_ = column;
  position_known_ = true;
}

// The cheapest move along a row, or none (kNone) when none is known.
ScreenWriter::Step ScreenWriter::Horizontal(int from, int to, const Cell* row_cells) {
  Step best;
  if (from == to) {
    best.kind = Step::Kind::kStay;
    return best;
  }
  auto consider = [&](const Step& candidate) {
    if (candidate.cost > 0 && (!best.Found() || candidate.cost < best.cost)) best = candidate;
  };
  auto text = [](const std::string& cap) { return Step{Step::Kind::kText, &cap, 0, cap.size()}; };
  auto expanded = [](Step::Kind kind, Expansions& expansions, int value) {
    return Step{kind, nullptr, value, expansions.Of(value).size()};
  };
  if (hpa_.Known()) consider(expanded(Step::Kind::kHpa, hpa_, to));
  if (to > from) {
    consider(to - from == 1 && !caps_.cuf1.empty() ? text(caps_.cuf1)
                                                   : expanded(Step::Kind::kCuf, cuf_, to - from));
    if (row_cells != nullptr && to - from <= kLongestWriteThrough && pen_known_) {
      consider(Through(from, to, row_cells));
    }
  } else {
    consider(from - to == 1 && !caps_.cub1.empty() ? text(caps_.cub1)
                                                   : expanded(Step::Kind::kCub, cub_, from - to));
    if (to == 0) consider(text(caps_.cr));
  }
  return best;
}

// The cells [from, to) written over again as the terminal shows them, where
// all of them are in the pen's look; none (kNone) where one is not.
ScreenWriter::Step ScreenWriter::Through(int from, int to, const Cell* row_cells) const {
  Step through{Step::Kind::kThrough, nullptr, from, 0};
  for (int column = from; column < to; ++column) {
    const Cell cell = row_cells[column];
    if (cell.attr != pen_attr_ && !(Look(cell) == pen_)) return Step{};
    through.cost += GlyphOf(cell).size;
  }
  return through;
}

// Down a few rows to `column` by carriage return and line feeds, which puts
// the cursor in the first column whether or not the terminal adds a carriage
// return to a line feed; never across the bottom of the scrolling region,
// where a line feed would scroll. count 0 where that cannot be done.
ScreenWriter::Feeds ScreenWriter::LineFeeds(int row, int column, const Cell* row_cells) {
  constexpr int kMostLineFeeds = 2;
  if (caps_.cr.empty() || caps_.cud1 != "\n" || !region_known_) return Feeds{};
  if (row <= row_ || row - row_ > kMostLineFeeds) return Feeds{};
  if (row_ <= region_bottom_ && row > region_bottom_) return Feeds{};
  const Step across = Horizontal(0, column, row_cells);
  if (!across.Found()) return Feeds{};
  const int count = row - row_;
  return Feeds{across, count, caps_.cr.size() + static_cast<size_t>(count) + across.cost};
}

// The cheapest move up or down a column, or none. Such moves stop at the
// margins of the scrolling region, so none crosses one; a cursor-down that
// is a line feed is left out (the terminal may add a carriage return to it).
ScreenWriter::Step ScreenWriter::Vertical(int from, int to) {
  if (!region_known_) return Step{};
  auto text = [](const std::string& cap) { return Step{Step::Kind::kText, &cap, 0, cap.size()}; };
  auto expanded = [](Step::Kind kind, Expansions& expansions, int value) {
    const size_t cost = expansions.Of(value).size();
    return cost > 0 ? Step{kind, nullptr, value, cost} : Step{};
  };
  if (to > from) {
    if (from <= region_bottom_ && to > region_bottom_) return Step{};
    if (to - from == 1 && !caps_.cud1.empty() && caps_.cud1 != "\n") return text(caps_.cud1);
    return expanded(Step::Kind::kCud, cud_, to - from);
  }
  if (from >= region_top_ && to < region_top_) return Step{};
  if (from - to == 1 && !caps_.cuu1.empty()) return text(caps_.cuu1);
  return expanded(Step::Kind::kCuu, cuu_, from - to);
}

// Composes a step priced before; `to` is the column it ends in (kThrough).
void ScreenWriter::AppendStep(const Step& step, int to, const Cell* row_cells, std::string& out) {
  switch (step.kind) {
    case Step::Kind::kNone:
    case Step::Kind::kStay:
      return;
    case Step::Kind::kText:
      out += *step.text;
      return;
    case Step::Kind::kHpa:
      out += hpa_.Of(step.value);
      return;
    case Step::Kind::kCuf:
      out += cuf_.Of(step.value);
      return;
    case Step::Kind::kCub:
      out += cub_.Of(step.value);
      return;
    case Step::Kind::kCud:
      out += cud_.Of(step.value);
      return;
    case Step::Kind::kCuu:
      out += cuu_.Of(step.value);
      return;
    case Step::Kind::kThrough:
      for (int column = step.value; column < to; ++column) {
        const Glyph& glyph = GlyphOf(row_cells[column]);
        out.append(glyph.bytes.data(), glyph.size);
      }
      return;
  }
}

const std::string& ScreenWriter::Expansions::Compose(int value) {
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
  // An attribute is lost, and so is a colour that goes back to the
  // terminal's own: only a reset takes them away.
  const bool lost = (pen_.bold && !look.bold) || (pen_.underline && !look.underline) ||
                    (pen_.reverse && !look.reverse) || (pen_.blink && !look.blink) ||
                    (pen_.fg >= 0 && look.fg < 0) || (pen_.bg >= 0 && look.bg < 0);
  if (!pen_known_ || lost) {
    out += caps_.sgr0;
    pen_ = Plain();
  }
  SgrJoiner sgr(out);
  if (look.bold && !pen_.bold) sgr.Add(caps_.bold);
  if (look.underline && !pen_.underline) sgr.Add(caps_.smul);
  if (look.reverse && !pen_.reverse) sgr.Add(caps_.rev);
  if (look.blink && !pen_.blink) sgr.Add(caps_.blink);
  if (look.fg >= 0 && look.fg != pen_.fg) sgr.Add(Colour(foreground_, caps_.setaf, look.fg));
  if (look.bg >= 0 && look.bg != pen_.bg) sgr.Add(Colour(background_, caps_.setab, look.bg));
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
