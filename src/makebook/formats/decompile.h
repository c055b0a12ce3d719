// "makebook source": a block turned back into a book source, settings,
// sections, text lines and drawing lines, so that compiling the source gives
// the book again.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "makebook/source/diagnostics.h"

namespace makebook {

struct Decompiled {
  // UTF-8, one line per setting, section and stored line, and ".wide"
  // before each text line that passes the screen's edge.
  std::string source;
  // Lines of the book that no source line can give exactly (a text line that
  // starts with a marker byte, say), at their line in the source written.
  std::vector<Diagnostic> warnings;
};

// The source of a block. Compiling it gives the same block, byte for byte,
// for every block that makebook wrote; for any block that keeps the
// invariants it gives the same LineText of every line, the same settings,
// titles and information lines, and the sections at their lines.
Decompiled DecompileBlock(std::span<const uint8_t> block);

}  // namespace makebook
