#include "support/pty_bytes.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace support {
namespace {

constexpr int kQuietMs = 100;  // the output of a step has ended when none came for this long

// The two pipes between parent and child: "go" to the child, "done" back.
struct StepPipes {
  std::array<int, 2> go{-1, -1};
  std::array<int, 2> done{-1, -1};
};

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

[[noreturn]] void RunChild(const char* term, const std::vector<std::function<void()>>& steps,
                           StepPipes& pipes) {
  CloseFd(pipes.go[1]);
  CloseFd(pipes.done[0]);
  setenv("TERM", term, 1);
  for (const std::function<void()>& step : steps) {
    char go = 0;
    if (read(pipes.go[0], &go, 1) != 1) _exit(2);
    step();
    if (write(pipes.done[1], "d", 1) != 1) _exit(3);
  }
  _exit(0);
}

// Reads the terminal until the child reports the step done and the terminal
// has been quiet for a moment; false when the child is gone first.
bool ReadStep(int master, int done, std::string& bytes) {
  bool step_done = false;
  for (;;) {
    std::array<pollfd, 2> fds{{{master, POLLIN, 0}, {done, POLLIN, 0}}};
    int ready = poll(fds.data(), step_done ? 1 : 2, step_done ? kQuietMs : -1);
    if (ready == 0) return true;
    if (ready < 0) return false;
    // The mark first: a child that has ended its last step may have closed
    // the terminal by now.
    if (!step_done && fds[1].revents != 0) {
      char mark = 0;
      if (read(done, &mark, 1) != 1) return false;
      step_done = true;
    }
    if (fds[0].revents & POLLIN) {
      std::array<char, 4096> buffer;
      ssize_t got = read(master, buffer.data(), buffer.size());
      if (got <= 0) return step_done;
      bytes.append(buffer.data(), static_cast<size_t>(got));
    } else if (fds[0].revents != 0) {
      return step_done;
    }
  }
}

// Reads the terminal to its end, so that the child never waits on a full one.
void DrainUntilClosed(int master) {
  std::array<char, 4096> buffer;
  while (read(master, buffer.data(), buffer.size()) > 0) {
  }
}

}  // namespace

std::optional<std::vector<std::string>> CaptureTerminalBytes(
    PtySize size, const char* term, const std::vector<std::function<void()>>& steps) {
  StepPipes pipes;
  if (pipe2(pipes.go.data(), O_CLOEXEC) != 0) return std::nullopt;
  if (pipe2(pipes.done.data(), O_CLOEXEC) != 0) {
    CloseFd(pipes.go[0]);
    CloseFd(pipes.go[1]);
    return std::nullopt;
  }
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.columns);
  int master = -1;
  // Output still buffered in this process would otherwise be written again by
  // the child, into the terminal whose bytes are counted.
  std::fflush(nullptr);
  pid_t child = forkpty(&master, nullptr, nullptr, &window);
  if (child == 0) RunChild(term, steps, pipes);
  CloseFd(pipes.go[0]);
  CloseFd(pipes.done[1]);

  std::vector<std::string> sent;
  bool ok = child > 0;
  for (size_t i = 0; ok && i < steps.size(); ++i) {
    ok = write(pipes.go[1], "g", 1) == 1;
    sent.emplace_back();
    ok = ok && ReadStep(master, pipes.done[0], sent.back());
  }
  CloseFd(pipes.go[1]);
  CloseFd(pipes.done[0]);
  if (child > 0) {
    DrainUntilClosed(master);
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  if (!ok) return std::nullopt;
  return sent;
}

std::optional<std::vector<long>> CountTerminalBytes(
    PtySize size, const char* term, const std::vector<std::function<void()>>& steps) {
  const std::optional<std::vector<std::string>> sent = CaptureTerminalBytes(size, term, steps);
  if (!sent) return std::nullopt;
  std::vector<long> counts;
  for (const std::string& bytes : *sent) counts.push_back(static_cast<long>(bytes.size()));
  return counts;
}

}  // namespace support
