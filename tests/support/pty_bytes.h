// Counting (or capturing) what a program sends to its terminal, for
// measuring and testing the terminal backend: steps run one after another in
// a child process whose standard input, output and error are a new
// pseudo-terminal, while this process reads the bytes that come out of the
// terminal during each step.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace support {

struct PtySize {
  int rows = 25;
  int columns = 80;
};

// The child runs with TERM set to `term`. A step's count includes everything
// the terminal brings out until it has been quiet for a moment after the step
// ended. Nothing when the child could not be started or did not finish every
// step.
std::optional<std::vector<long>> CountTerminalBytes(
    PtySize size, const char* term, const std::vector<std::function<void()>>& steps);

// The same, with the bytes themselves that each step brought out.
std::optional<std::vector<std::string>> CaptureTerminalBytes(
    PtySize size, const char* term, const std::vector<std::function<void()>>& steps);

}  // namespace support
