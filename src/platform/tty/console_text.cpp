#include "platform/tty/console_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform::tty {
namespace {

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

void WriteConsoleText(std::string_view text) {
  const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    WriteAll(STDERR_FILENO, text);
    return;
  }
  WriteAll(fd, text);
  close(fd);
}

}  // namespace platform::tty
