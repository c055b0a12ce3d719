// What "makebook check" prints about a block.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace makebook {

// Bytes of the text up to and including the last line's 0x0D (the line that
// ends furthest into the text).
size_t TextBytesUsed(std::span<const uint8_t> block);

// A report of the block's fields, one item a line, and every broken
// invariant; ok is false when one is broken.
struct BlockReport {
  std::string text;
  bool ok = true;
};
BlockReport ReportBlock(std::span<const uint8_t> block);

// "FIELD entry N: what is wrong" for each broken invariant; empty when all
// hold.
std::vector<std::string> BrokenInvariants(std::span<const uint8_t> block);

}  // namespace makebook
