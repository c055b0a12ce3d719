#include "platform/screen_memory.h"

namespace platform {

void ScreenMemory::Resize(int rows) {
  if (rows < 1) rows = 1;
  rows_ = rows;
  cells_.resize(static_cast<std::size_t>(rows) * kColumns, Cell{});
}

}  // namespace platform
