// T: sends the output range into a text file named by the reader.
#pragma once

#include <string>
#include <string_view>

#include "viewer/viewer.h"

namespace output {

inline constexpr size_t kFileNameMost = 80;

// A decoded line (emphasis codes kept) as a text file gets it: emphasis
// starts as "<", ends as ">", a form feed as a space, "~" left out.
std::string FileLineText(std::string_view decoded);

// The output range question, the file name (LastFileName offered), the
// question before overwriting, then two empty lines and one CR LF line per
// stored line of the range, each after the margin. Esc while it writes, or
// the end of the run, deletes the file; a write error is told and what was
// written stays.
void SendToFile(viewer::Viewer& v);

}  // namespace output
