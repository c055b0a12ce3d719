// Execute links: the X command, finding the link lines on screen, letting
// the reader choose one, reading what a link asks for and running it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "launch/launcher.h"
#include "viewer/viewer.h"

namespace launch {

// What a link line asks for.
struct ExecLink {
  std::string name;       // upper-cased; empty when the line has no program text
  std::string arguments;  // as written, without leading blanks
  bool no_pause = false;  // option P
  bool no_swap = false;   // option S
  friend bool operator==(const ExecLink&, const ExecLink&) = default;
};

inline constexpr std::string_view kSelectPrompt =
    " Select program to execute with arrow keys, Press Enter or X to execute, or Esc ";
inline constexpr std::string_view kPauseText = "Press any key to return to text viewer";

// The X command: the link lines among the lines on screen; one runs at once,
// among several the reader chooses. Ends with the title, status line and
// page drawn again. state: the run's state, swapped out while the program runs.
void ExecuteLinkCommand(viewer::Viewer& v, LaunchState& st, const StateImage& state);
// Line n begins with "[X" in its text with the codes kept, and is no drawing line.
bool IsLinkLine(const viewer::Viewer& v, uint16_t n);
// Reads a whole link line. A line without ":" after the options, or without
// the "]" that closes the program text, gives an empty program name.
ExecLink ParseExecLink(std::string_view line);
// Runs the link line: the terminal handed over, the program looked up and
// started, a message when it could not be, the pause unless NoPause, the
// viewer's screen set up again at the same TopLine.
void RunExecLink(viewer::Viewer& v, LaunchState& st, const StateImage& state,
                 std::string_view line);

}  // namespace launch
