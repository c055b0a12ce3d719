// Book programs: a copy of the viewer program with a block in place. The
// viewer carries its block right after a marker (src/app/book_block.S);
// binding replaces the bytes after the marker and changes nothing else
// (makebook then leaves out what only a debugger reads: StripSymbols).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace makebook {

// The marker in front of the block; it must equal the one in
// src/app/book_block.S.
inline constexpr std::string_view kBlockMarker{
    "\x01\x02"
    "BOOK BLOCK FOLLOWS"
    "\x02\x01",
    22};

// Where the block of a program lies. The marker must be found exactly once,
// with a whole block after it; the block itself may hold the marker's bytes
// (in a title, say), so the search passes over the block after a marker.
struct BlockPlace {
  size_t offset = 0;  // of the block's first byte in the file
  std::string error;  // what is wrong, when not empty
};
BlockPlace FindBlock(std::span<const uint8_t> program);

// A copy of program with block (101,458 bytes) at offset.
std::vector<uint8_t> BindBlock(std::span<const uint8_t> program, size_t offset,
                               std::span<const uint8_t> block);

// The block a file holds: the file itself when it is exactly one block long
// (a bare block, as "makebook image" writes it), else the block of a program.
struct FileBlock {
  std::span<const uint8_t> block;
  bool bare = false;
  size_t offset = 0;  // of the block in the file
  std::string error;
};
FileBlock BlockOfFile(std::span<const uint8_t> file);

}  // namespace makebook
