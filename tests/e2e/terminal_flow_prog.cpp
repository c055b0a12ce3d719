// Holds a program in the middle of a command, for signals_test.sh: "stop"
// suspends the output of a terminal (tcflow), so that the program running on
// it waits inside its next write to the screen; "start" lets the output go
// on; "drained" waits (5 s at most) until the program has read every byte
// typed at the terminal; "filled" waits (5 s at most) until a FIFO holds
// more than half of what its pipe takes and nothing more comes for 100 ms:
// the program writing into it waits for room.
// Usage: terminal_flow_prog <terminal> stop|start|drained
//        terminal_flow_prog <fifo> filled
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

namespace {

constexpr int kTries = 250;
constexpr auto kPause = std::chrono::milliseconds(20);

int Fail(const char* what) {
  std::perror(what);
  return 1;
}

constexpr int kStillLooks = 5;

// Waits until no byte waits to be read at fd.
bool Drained(int fd) {
  for (int tries = 0; tries < kTries; ++tries) {
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0) return false;
    if (waiting == 0) return true;
    std::this_thread::sleep_for(kPause);
  }
  return false;
}

// Waits until the pipe of fd is more than half full and stays as it is.
bool Filled(int fd) {
  const int capacity = fcntl(fd, F_GETPIPE_SZ);
  int last = -1;
  int still = 0;
  for (int tries = 0; tries < kTries; ++tries) {
    int waiting = 0;
    if (capacity < 0 || ioctl(fd, FIONREAD, &waiting) != 0) return false;
    still = waiting == last ? still + 1 : 0;
    last = waiting;
    if (waiting > capacity / 2 && still >= kStillLooks) return true;
    std::this_thread::sleep_for(kPause);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: terminal_flow_prog <terminal> stop|start|drained | <fifo> filled\n", stderr);
    return 2;
  }
  const std::string_view action = argv[2];
  if (action == "filled") {
    const int fifo = open(argv[1], O_RDONLY | O_NONBLOCK);
    if (fifo < 0) return Fail(argv[1]);
    if (Filled(fifo)) return 0;
    std::fputs("terminal_flow_prog: the FIFO never filled\n", stderr);
    return 1;
  }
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
