// A line of plain text for the user's terminal itself, outside any full
// screen display, so that it stays readable after the program has ended.
#pragma once

#include <string_view>

namespace platform::tty {

// Writes text on the controlling terminal (/dev/tty), or on standard error
// when the program has none.
void WriteConsoleText(std::string_view text);

}  // namespace platform::tty
