// The launcher: starts a program and waits for it, with the run's state
// swapped out to expanded memory or to a swap file meanwhile, and brought
// back (or the run ended with 253, 254 or 255 when it cannot be).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "launch/launch_state.h"
#include "viewer/viewer.h"

namespace launch {

// The run's state that is swapped out while a program runs, as the run on
// top gives it: save makes one image of bytes of it, restore puts the state
// of an image back (false, with nothing changed, when the image is not one
// of this run).
struct StateImage {
  std::function<std::vector<uint8_t>()> save;
  std::function<bool(std::span<const uint8_t>)> restore;
};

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
void LaunchProgram(viewer::Viewer& v, LaunchState& st, const StateImage& state,
                   const std::string& name, const std::string& arguments, bool no_swap);
// The swap file's full name, "qnswap" + SwapNameDigit + ".$$$" in
// XDG_RUNTIME_DIR (when set) or the temporary directory. A file of the name
// from before yesterday (by day or month) that is a regular file of the user
// is deleted and its name taken; any other moves on to the next digit, up
// to "9", which is taken without looking.
std::string ChooseSwapFile(viewer::Viewer& v, LaunchState& st);
// Expanded memory, else the swap file, ready for swap_size bytes.
bool PrepareSwap(viewer::Viewer& v, LaunchState& st, const std::string& swap_name);
// The image out, the program run, the image back and put in place; the
// start's result (kSwapFailed when swapping out failed and nothing was
// started). The image's memory is given up while the program runs.
StartResult RunSwapped(viewer::Viewer& v, LaunchState& st, const StateImage& state,
                       const std::string& name, const std::vector<std::string>& arguments,
                       std::vector<uint8_t> image);
StartResult RunPlain(viewer::Viewer& v, LaunchState& st, const std::string& name,
                     const std::vector<std::string>& arguments);
// Gives back the expanded memory, or closes the swap file (its name went
// when it was made).
void ReleaseSwap(viewer::Viewer& v, LaunchState& st);

// A signal asked the viewer to end while a program had the terminal: the
// run is over as after a quit event of the key read.
void NoteQuit(viewer::Viewer& v, platform::QuitSignal signal);

// The stale rule: a file dated before yesterday by day of the month, or
// before last month; the year is not looked at.
bool IsStale(platform::Date file, platform::Date today);

}  // namespace launch
