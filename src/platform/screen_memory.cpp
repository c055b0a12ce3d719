#include "platform/screen_memory.h"

namespace platform {

void ScreenMemory::Resize(int rows) {
  if (rows < 1) rows = 1;
  rows_ = rows;
  cells_.resize(static_cast<std::size_t>(rows) * kColumns, Cell{});
}

void ScreenMemory::Put(int index, Cell cell) {
  if (index < 0 || index >= CellCount()) return;
  cells_[static_cast<std::size_t>(index)] = cell;
}

Cell ScreenMemory::Get(int index) const {
  if (index < 0 || index >= CellCount()) return Cell{};
  return cells_[static_cast<std::size_t>(index)];
}

}  // namespace platform
