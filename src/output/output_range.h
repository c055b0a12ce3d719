// What file output and printing share: the output range question they ask
// first (the whole book, the section being read, or the lines on the
// screen), and the text of a line as both send it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "manuscript/manuscript.h"
#include "viewer/viewer.h"

namespace output {

// The lines of an answer W, S or C (upper case) at the viewer's position.
// S is the section holding TopLine (the first section when TopLine lies
// before it) and, in a book without sections, the whole book; C is every
// text row of the screen, cut at the last line.
manuscript::LineRange RangeOfAnswer(const viewer::Viewer& v, uint8_t answer);

// Asks " <W>hole manuscript, <S>ection only, or s<C>reen only ? (or Esc) S "
// (Enter as S). Sets OutputRange and returns true, or on Esc leaves it and
// returns false; false too once the run is over.
bool AskOutputRange(viewer::Viewer& v);

// Line n as both outputs send it: the margin, then the decoded text with its
// emphasis codes, at most 255 characters in all. Nothing for a screen-only
// line (a text line that starts with "-C-"), which no output carries.
std::optional<std::string> OutputLine(const manuscript::Manuscript& book, std::string_view margin,
                                      uint16_t n);
// The same with the viewer's MarginText.
std::optional<std::string> OutputLine(const viewer::Viewer& v, uint16_t n);

}  // namespace output
