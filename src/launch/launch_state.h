// State of the execute-link command and the launcher; it lives for the
// whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/disk.h"

namespace launch {

// How the last program start went.
enum class StartResult : uint8_t {
  kStarted,     // the program was started (and has ended)
  kNotFound,    // no program of the name
  kNoMemory,    // not enough memory to start it
  kSwapFailed,  // swapping out failed, and nothing was started
  kFailed,      // the system refused the start (LaunchError says why)
};

struct LaunchState {
  bool NoPause = false;  // option P of the link parsed last
  bool NoSwap = false;   // option S of the link parsed last
  StartResult LaunchResult = StartResult::kStarted;
  int LaunchError = 0;   // the system's error number of a kFailed start; 0 when it gave none
  bool UseEms = true;    // swap to expanded memory when a driver is there
  int64_t SwapSize = 0;  // bytes of the swapped image
  bool EmsInUse = false;
  bool SwapFileInUse = false;
  uint16_t EmsHandle = 0;
  std::span<uint8_t> EmsFrame;
  std::unique_ptr<platform::OpenFile> SwapFile;
  std::string SwapFilePath;
  char SwapNameDigit = '1';  // the digit of "qnswap1.$$$"; a new one stays for the run
  // The viewer's state could not be brought back after a start: the run is
  // over and the program ends with this status (253, 254 or 255).
  int FatalExit = 0;
};

}  // namespace launch
