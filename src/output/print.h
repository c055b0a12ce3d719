// P: prints the output range on the printer channel in numbered pages, with
// the escape sequences of an HP laser or an Epson dot-matrix printer.
#pragma once

#include <cstdint>
#include <string>

#include "output/output_state.h"
#include "viewer/viewer.h"

namespace output {

inline constexpr int16_t kDefaultPageLength = 66;
inline constexpr int kHeaderLines = 6;  // and as many at the foot of a page

// The escape sequences of the family.
PrinterCodes CodesOf(bool hp);
// The sequence that sets the page length at the start of a job.
std::string PageLengthCode(const PrinterCodes& codes, int16_t length);
// A page's header: its number right-aligned in 73 columns, ".", then five
// empty lines.
std::string PageHeader(uint16_t page);
// The character sent for a box-drawing character when the plain ASCII
// substitutes are asked for ("-", "|", "+"); any other character itself.
uint8_t LineDrawingSubstitute(uint8_t ch);

// The whole command: readiness, the family, the range, the page length,
// the two questions, then the job, with Esc between lines and while a
// write waits for room; bytes the printer did not take are told after it.
void PrintManuscript(viewer::Viewer& v, OutputState& st);

}  // namespace output
