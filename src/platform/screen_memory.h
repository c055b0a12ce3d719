// The text screen as our own memory: 80 columns by `Rows()` rows of cells,
// each a code page 437 character and an attribute byte, stored row after row
// as the PC kept its text screen. The hardware cursor (position and shape) and
// the blink / bright-background switch are state of this screen too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kColumns = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenMemory {
 public:
  explicit ScreenMemory(int rows = 25) { Resize(rows); }

  // New rows are blank (space, light grey on black); rows that stay keep their cells.
  void Resize(int rows);
  int Rows() const { return rows_; }
  int CellCount() const { return rows_ * kColumns; }

  // Cells are addressed by their index in cell order: (row - 1) * 80 + (column - 1).
  // A write outside the grid is dropped; a read outside gives a blank cell.
  // Inline: every cell the screen writes goes through them.
  void Put(int index, Cell cell) {
    if (index >= 0 && index < CellCount()) cells_[static_cast<std::size_t>(index)] = cell;
  }
  Cell Get(int index) const {
    if (index < 0 || index >= CellCount()) return Cell{};
    return cells_[static_cast<std::size_t>(index)];
  }
  // count copies of cell, or the characters of text in attr, from index on in
  // cell order, as one block; what falls outside the grid is dropped.
  void Fill(int index, int count, Cell cell);
  void Write(int index, std::string_view text, uint8_t attr);
  // count cells from index `from` on copied to index `to` on, as one block
  // (the two may overlap); what falls outside the grid is not copied.
  void Copy(int from, int to, int count);
  static int IndexOf(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  Cell At(int column, int row) const { return Get(IndexOf(column, row)); }

  // Hardware cursor: 1-based position and scan lines; start 0 and end 0 hide it.
  int cursor_column = 1;
  int cursor_row = 1;
  uint8_t cursor_start = 6;
  uint8_t cursor_end = 7;
  bool CursorVisible() const { return !(cursor_start == 0 && cursor_end == 0); }

  // true: attribute bit 7 selects a bright background; false: it makes the text blink.
  bool bright_background = false;

  const std::vector<Cell>& cells() const { return cells_; }

 private:
  int rows_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace platform
