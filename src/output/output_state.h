// State of the output commands; it lives for the whole run.
#pragma once

#include <cstdint>
#include <string>

namespace output {

// The escape sequences of one printer family: the emphasis codes of the
// text become these, and the page length is set the family's way.
struct PrinterCodes {
  bool hp = false;  // HP laser (PCL); else Epson dot matrix (ESC/P)
  std::string bold_on, bold_off, italic_on, italic_off, underline_on, underline_off;
};

struct OutputState {
  std::string LastFileName;  // offered at "Filename to send to: "
  // Printing: the family's codes and the page length of the last job, the
  // last answer about line drawing characters and the default of
  // "Continue with next page".
  PrinterCodes Codes{};
  int16_t PageLength = 66;
  bool AltLineDrawing = false;
  bool ContinueAnswer = true;
};

}  // namespace output
