/*
 * Resize sets the number of cells, and the block operations clip their ranges against it, so a
 * range that hangs over the end touches only cells that exist.
 */
#include "platform/screen_memory.h"

#include <algorithm>
#include <cstring>

namespace platform {

void ScreenMemory::Resize(int rows) {
  if (rows < 1) rows = 1;
  rows_ = rows;
  cells_.resize(static_cast<std::size_t>(rows) * kColumns, Cell{});
}

void ScreenMemory::Fill(int index, int count, Cell cell) {
  const long long from = std::max(index, 0);
  // The sum is wider than int so that index + count cannot overflow; index -3 with count 5 fills
  // cells 0 and 1.
  const long long to = std::min<long long>(static_cast<long long>(index) + count, CellCount());
  if (from < to) std::fill(cells_.begin() + from, cells_.begin() + to, cell);
}

void ScreenMemory::Write(int index, std::string_view text, uint8_t attr) {
  const long long from = std::max(index, 0);
  const long long to = std::min<long long>(
      static_cast<long long>(index) + static_cast<long long>(text.size()), CellCount());
  for (long long i = from; i < to; ++i) {
    // Characters clipped on the left are skipped, not shifted: with index -2, cell 0 gets text[2].
    cells_[static_cast<std::size_t>(i)] =
        Cell{static_cast<uint8_t>(text[static_cast<std::size_t>(i - index)]), attr};
  }
}

void ScreenMemory::Copy(int from, int to, int count) {
  if (from < 0 || to < 0) return;
  count = std::min({count, CellCount() - from, CellCount() - to});
  if (count > 0) {
    std::memmove(&cells_[static_cast<std::size_t>(to)], &cells_[static_cast<std::size_t>(from)],
                 static_cast<std::size_t>(count) * sizeof(Cell));
  }
}

}  // namespace platform
