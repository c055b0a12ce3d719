// Decoding of stored lines: the kind of a line, the runs of a drawing line
// and the plain text of a line. Each decoder reads the book and returns its
// result; nothing is left in the book, so the page display, the search, the
// output and the link check call them side by side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "manuscript/manuscript.h"

namespace manuscript {

// A text line, or a drawing line of runs with (coloured) or without an
// attribute each.
enum class LineKind { kText, kColouredDrawing, kPlainDrawing };
constexpr bool IsDrawing(LineKind kind) {
  return kind != LineKind::kText;
}
// The kind of the line whose first byte is at position.
LineKind ClassifyLine(const Manuscript& m, uint16_t position);
// The kind LineText reads line n as (a line past LineCount is text).
LineKind KindOfLine(const Manuscript& m, uint16_t n);

// One run of a drawing line: count copies of ch in attr.
struct Run {
  uint8_t attr = 0x07;
  uint8_t ch = ' ';
  uint8_t count = 0;
  friend bool operator==(const Run&, const Run&) = default;
};
// Reads one run of a line of that kind at position, which moves past it;
// normal_attr is the attribute of the runs of a plain drawing line. Nothing
// at a line end (nothing is read), and nothing for an incomplete run (a line
// end where one of its bytes, or an escape's third byte, belongs): position
// is then left on that line end, and the run is neither drawn nor added to
// text.
std::optional<Run> DecodeRun(const Manuscript& m, uint16_t& position, LineKind kind,
                             uint8_t normal_attr);

// The plain text of line n, at most 255 characters (code page 437 bytes).
std::string LineText(const Manuscript& m, uint16_t n, bool keep_codes);

}  // namespace manuscript
