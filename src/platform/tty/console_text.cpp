/*
 * Opens the terminal by its device name, so the text reaches the user even when standard error is
 * redirected.
 */
#include "platform/tty/console_text.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/write_all.h"

namespace platform::tty {

void WriteConsoleText(std::string_view text) {
  const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    posix::WriteAll(STDERR_FILENO, text);
    return;
  }
  posix::WriteAll(fd, text);
  close(fd);
}

}  // namespace platform::tty
