// Writing a whole text to a descriptor, through partial writes and signals.
#include "platform/posix/write_all.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <thread>

namespace platform::posix {
namespace {

void Ignore(int) {}

// While alive, SIGALRM comes every 200 microseconds and interrupts whatever
// system call waits (no SA_RESTART), so that a blocked write returns early:
// partly done, or with EINTR.
class Interruptions {
 public:
  Interruptions() {
    struct sigaction action {};
    action.sa_handler = Ignore;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, &saved_);
    const itimerval every{{0, 200}, {0, 200}};
    setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~Interruptions() {
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &saved_, nullptr);
  }
  Interruptions(const Interruptions&) = delete;
  Interruptions& operator=(const Interruptions&) = delete;

 private:
  struct sigaction saved_ {};
};

// Reads fd to its end in small pieces, with SIGALRM blocked in this thread,
// so that the writer is the one interrupted.
std::string ReadSlowly(int fd) {
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
  std::string got;
  std::array<char, 4096> piece{};
  for (;;) {
    const ssize_t n = read(fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return got;
    got.append(piece.data(), static_cast<size_t>(n));
  }
}

TEST(WriteAllTest, EveryByteArrivesInOrderThroughInterruptedWrites) {
  std::string text;
  for (int i = 0; text.size() < (4u << 20); ++i) text += std::to_string(i) + ",";
  std::array<int, 2> pipe_fds{};
  ASSERT_EQ(pipe(pipe_fds.data()), 0);
  std::string got;
  std::thread reader([&] { got = ReadSlowly(pipe_fds[0]); });
  bool written = false;
  {
    const Interruptions interruptions;
    written = WriteAll(pipe_fds[1], text);
  }
  close(pipe_fds[1]);
  reader.join();
  close(pipe_fds[0]);
  EXPECT_TRUE(written);
  EXPECT_EQ(got.size(), text.size());
  EXPECT_TRUE(got == text) << "the bytes arrived out of order";
}

TEST(WriteAllTest, AFailedWriteIsFalse) {
  struct Case {
    const char* name;
    bool close_reader;  // else the descriptor itself is closed
    int error;
  };
  const Case cases[] = {
      {"nobody reads the pipe", true, EPIPE},
      {"the descriptor is closed", false, EBADF},
  };
  struct sigaction ignore {};
  struct sigaction saved {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &saved);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<int, 2> pipe_fds{};
    ASSERT_EQ(pipe(pipe_fds.data()), 0);
    close(c.close_reader ? pipe_fds[0] : pipe_fds[1]);
    const int fd = pipe_fds[1];
    errno = 0;
    EXPECT_FALSE(WriteAll(fd, "some text"));
    EXPECT_EQ(errno, c.error);
    if (c.close_reader) close(pipe_fds[1]);
    if (!c.close_reader) close(pipe_fds[0]);
  }
  sigaction(SIGPIPE, &saved, nullptr);
}

}  // namespace
}  // namespace platform::posix
