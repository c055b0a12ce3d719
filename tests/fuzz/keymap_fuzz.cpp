// Fuzz target for the terminal key decoder: arbitrary bytes arrive at the
// real terminal backend (the key sequences of $TERM's description, on a
// pseudo-terminal of its own) as if typed, and are read back as keys until
// nothing waits. Any read outside a buffer, undefined behaviour, a hang, an
// event that is not a key, or more keys than bytes is a finding. The test
// command runs it with TERM set to xterm, tmux-256color and linux, and once
// with the fuzzer's timer every second (-timeout=1).
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/terminal.h"
#include "platform/tty/tty_terminal.h"

namespace {

constexpr size_t kLongestInput = 512;  // well inside the terminal's input queue

int g_master = -1;
std::unique_ptr<platform::TtyTerminal> g_terminal;

void Fail(const char* what) {
  std::fprintf(stderr, "keymap_fuzz: %s\n", what);
  std::abort();
}

// Flow control off, so that a Ctrl+S among the bytes cannot stop the
// terminal's output (the bell) for ever.
void NoFlowControl(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) Fail("tcgetattr");
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  if (tcsetattr(fd, TCSANOW, &modes) != 0) Fail("tcsetattr");
}

// The signals are the fuzzer's: its timer (SIGALRM), its interrupt and its
// crash reports. The terminal catches them as a viewer's would (a timer's
// signal would come out of ReadKey as a quit); their handlers go back to
// what they were before it opened, so that libFuzzer, which sets its own
// after this start and only where none is set, has them all.
class FuzzerSignals {
 public:
  FuzzerSignals() {
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, nullptr, &saved_[signal]);
  }
  void GiveBack() const {
    for (int signal = 1; signal < NSIG; ++signal) {
      if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &saved_[signal], nullptr);
    }
  }

 private:
  std::array<struct sigaction, NSIG> saved_{};
};

void Type(const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(g_master, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("could not type at the pseudo-terminal");
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// What the backend wrote (the bell for dropped keys) is read and thrown away.
void DrainOutput() {
  char buffer[4096];
  while (read(g_master, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TERM", "xterm", 0);
  int slave = -1;
  if (openpty(&g_master, &slave, nullptr, nullptr, nullptr) != 0) Fail("openpty");
  fcntl(g_master, F_SETFL, fcntl(g_master, F_GETFL) | O_NONBLOCK);
  if (dup2(slave, STDIN_FILENO) < 0 || dup2(slave, STDOUT_FILENO) < 0) Fail("dup2");
  close(slave);
  const FuzzerSignals fuzzer_signals;
  g_terminal = platform::TtyTerminal::Open();
  if (!g_terminal) Fail("the terminal did not open (is $TERM known?)");
  fuzzer_signals.GiveBack();
  NoFlowControl(STDIN_FILENO);
  DrainOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size = std::min(size, kLongestInput);
  Type(data, size);
  size_t keys = 0;
  while (std::optional<platform::KeyEvent> event = g_terminal->ReadKey(0)) {
    if (event->kind != platform::KeyEvent::Kind::kKey) Fail("an event that is not a key");
    if (++keys > size) Fail("more keys than bytes");
    DrainOutput();
  }
  DrainOutput();
  return 0;
}
