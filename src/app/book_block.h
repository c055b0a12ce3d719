// The block of the book this program carries inside itself.
#pragma once

#include <cstdint>
#include <span>

#include "manuscript/layout.h"

extern "C" const uint8_t book_block[manuscript::layout::kBlockSize];

namespace app {
inline std::span<const uint8_t> EmbeddedBlock() {
  return {book_block, manuscript::layout::kBlockSize};
}
}  // namespace app
