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
  friend bool operator==(const PrinterCodes&, const PrinterCodes&) = default;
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
  friend bool operator==(const OutputState&, const OutputState&) = default;
};

// Every field, in the order of the run's swap image, handed to io (its
// writer or its reader). The bindings name each field, so a field added to
// a struct and not here does not compile.
template <class Io>
void Transfer(Io& io, PrinterCodes& codes) {
  auto& [hp, bold_on, bold_off, italic_on, italic_off, underline_on, underline_off] = codes;
  io.Flag(hp);
  for (std::string* code :
       {&bold_on, &bold_off, &italic_on, &italic_off, &underline_on, &underline_off})
    io.Text(*code);
}

template <class Io>
void Transfer(Io& io, OutputState& st) {
  auto& [file_name, codes, page_length, alt_line_drawing, continue_answer] = st;
  io.Text(file_name);
  Transfer(io, codes);
  auto length = static_cast<uint16_t>(page_length);
  io.Word(length);
  page_length = static_cast<int16_t>(length);
  io.Flag(alt_line_drawing);
  io.Flag(continue_answer);
}

}  // namespace output
