// Bounds-checked reads of the table record of a block. A read past the end of
// the block gives 0, so a short or damaged block never leads to a read
// outside it. Used by the Manuscript and by Validate.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "manuscript/layout.h"

namespace manuscript::internal {

inline uint8_t TableByte(std::span<const uint8_t> block, size_t table_offset) {
  const size_t at = layout::kTablesOffset + table_offset;
  return at < block.size() ? block[at] : 0;
}

inline uint16_t TableWord(std::span<const uint8_t> block, size_t table_offset) {
  return static_cast<uint16_t>(TableByte(block, table_offset) |
                               (TableByte(block, table_offset + 1) << 8));
}

// A string field: its length byte, cut to the room, then that many characters.
inline std::string TableString(std::span<const uint8_t> block, size_t table_offset, size_t room) {
  const size_t length = std::min<size_t>(TableByte(block, table_offset), room);
  std::string s(length, '\0');
  for (size_t i = 0; i < length; ++i)
    s[i] = static_cast<char>(TableByte(block, table_offset + 1 + i));
  return s;
}

}  // namespace manuscript::internal
