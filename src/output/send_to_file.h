// T: sends the output range into a text file named by the reader; and the
// same text of the whole book for a book program whose output is no
// terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "manuscript/manuscript.h"
#include "output/output_state.h"
#include "platform/output_files.h"
#include "viewer/viewer.h"

namespace output {

// The file name field takes one character more than the longest path name
// of the system, so that a longer name typed or pasted there is seen and
// refused instead of cut.
inline constexpr size_t kFileNameFieldMost = platform::kLongestPathName + 1;

// A decoded line (emphasis codes kept) as a text file gets it: emphasis
// starts as "<", ends as ">", a form feed as a space, "~" left out.
std::string FileLineText(std::string_view decoded);

// What a text file of the book begins with, before its first line: two
// empty lines.
inline constexpr std::string_view kFileStart = "\r\n\r\n";

// Stored line n as the file holds it: the line as outputs send it (after the
// margin), its marks mapped, CR LF. Nothing for a screen-only line, which
// leaves no trace in the file.
std::optional<std::string> FileLine(const manuscript::Manuscript& book, std::string_view margin,
                                    uint16_t n);

// The whole book into out, byte for byte as T with W writes it into a file,
// then closes out. false when a write or the close failed; what was written
// stays. Needs no screen: a book program whose standard output is not a
// terminal writes this instead of showing the book.
bool WriteWholeBook(const manuscript::Manuscript& book, platform::OutputFile& out);

// The output range question, the file name (LastFileName offered; a name
// longer than the system takes is refused with a message), the
// question before overwriting, then two empty lines and one CR LF line per
// stored line of the range, each after the margin. Esc while it writes
// (also while a write waits for room), or the end of the run, removes the
// file it made or cut (never a FIFO or a device; see OutputFile::Discard);
// a write error is told and what was written stays.
void SendToFile(viewer::Viewer& v, OutputState& st);

}  // namespace output
