// Holds a program in the middle of a command, for signals_test.sh: "stop"
// suspends the output of a terminal (tcflow), so that the program running on
// it waits inside its next write to the screen; "start" lets the output go
// on; "drained" waits (5 s at most) until the program has read every byte
// typed at the terminal.
// Usage: terminal_flow_prog <terminal> stop|start|drained
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

namespace {

constexpr int kDrainTries = 250;
constexpr auto kDrainPause = std::chrono::milliseconds(20);

int Fail(const char* what) {
  std::perror(what);
  return 1;
}

bool Drained(int fd) {
  for (int tries = 0; tries < kDrainTries; ++tries) {
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0) return false;
    if (waiting == 0) return true;
    std::this_thread::sleep_for(kDrainPause);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: terminal_flow_prog <terminal> stop|start|drained\n", stderr);
    return 2;
  }
  const std::string_view action = argv[2];
  const int fd = open(argv[1], O_RDWR | O_NOCTTY);
  if (fd < 0) return Fail(argv[1]);
  if (action == "drained") {
    if (Drained(fd)) return 0;
    std::fputs("terminal_flow_prog: the typed bytes were never read\n", stderr);
    return 1;
  }
  if (action != "stop" && action != "start") return 2;
  if (tcflow(fd, action == "stop" ? TCOOFF : TCOON) != 0) return Fail("tcflow");
  return 0;
}
