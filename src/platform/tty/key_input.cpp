/*
 * Picks a terminal stream to read keys from and remembers whether it must be closed.
 */
#include "platform/tty/key_input.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform::tty {

std::unique_ptr<KeyInput> KeyInput::Open() {
  if (isatty(STDIN_FILENO)) return std::unique_ptr<KeyInput>(new KeyInput(stdin, false));
  const int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* stream = isatty(fd) ? fdopen(fd, "r") : nullptr;
  if (stream == nullptr) {
    // No stream took over the descriptor, so it is closed by hand here.
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<KeyInput>(new KeyInput(stream, true));
}

KeyInput::~KeyInput() {
  // fclose also closes the descriptor under the stream; stdin is left open.
  if (owned_) std::fclose(stream_);
}

int KeyInput::fd() const {
  return fileno(stream_);
}

}  // namespace platform::tty
