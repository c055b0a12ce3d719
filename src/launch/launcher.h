// The launcher: starts a program and waits for it, with the viewer's state
// swapped out to expanded memory or to a swap file meanwhile, and brought
// back (or the run ended with 253, 254 or 255 when it cannot be).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "viewer/viewer.h"

namespace launch {

inline constexpr size_t kSwapFileChunk = 32768;

// Exit statuses of a run whose state could not be brought back.
inline constexpr int kEmsLost = 253;
inline constexpr int kSwapFileLost = 254;
inline constexpr int kImageLost = 255;

// The argument text as separate arguments: split at blanks, a pair of
// double quotes groups what stands between them (and is dropped).
std::vector<std::string> SplitArguments(std::string_view text);

// Starts name with the arguments and waits; LaunchResult tells how it went.
// Without no_swap the state goes out to expanded memory or the swap file
// when one can be prepared.
void LaunchProgram(viewer::Viewer& v, const std::string& name, const std::string& arguments,
                   bool no_swap);
// The swap file's full name, "qnswap" + SwapNameDigit + ".$$$" in
// XDG_RUNTIME_DIR (when set) or the temporary directory. A file of the name
// from before yesterday (by day or month) that is a regular file of the user
// is deleted and its name taken; any other moves on to the next digit, up
// to "9", which is taken without looking.
std::string ChooseSwapFile(viewer::Viewer& v);
// Expanded memory, else the swap file, ready for swap_size bytes.
bool PrepareSwap(viewer::Viewer& v, const std::string& swap_name);
// The image out, the program run, the image back and put in place; the
// start's result (1 when swapping out failed and nothing was started).
// The image's memory is given up while the program runs.
uint16_t RunSwapped(viewer::Viewer& v, const std::string& name,
                    const std::vector<std::string>& arguments, std::vector<uint8_t> image);
uint16_t RunPlain(viewer::Viewer& v, const std::string& name,
                  const std::vector<std::string>& arguments);
// Gives back the expanded memory, or closes the swap file (its name went
// when it was made).
void ReleaseSwap(viewer::Viewer& v);

// A signal asked the viewer to end while a program had the terminal: the
// run is over as after a quit event of the key read.
void NoteQuit(viewer::Viewer& v, platform::QuitSignal signal);

// The stale rule: a file dated before yesterday by day of the month, or
// before last month; the year is not looked at.
bool IsStale(platform::Date file, platform::Date today);

}  // namespace launch
