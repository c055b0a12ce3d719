// Writing the whole of a text to a file descriptor that blocks until it takes
// bytes (a terminal, a regular file).
#pragma once

#include <string_view>

namespace platform::posix {

// Writes every byte, writing on where a write took only part or a signal
// interrupted it; false when a write fails or takes nothing (errno tells
// why). It calls write() alone, so a signal handler may call it too.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace platform::posix
