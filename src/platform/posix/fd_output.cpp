#include "platform/posix/fd_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace platform::output {
namespace {

// While it lives SIGPIPE is held back; one that the writes raised is taken
// away unseen, so the write reports EPIPE and the viewer carries on.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeHeld() {
    if (raised_ && !was_pending_) {
      const timespec no_wait{};
      sigtimedwait(&pipe_, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;
  void NoteRaised() { raised_ = true; }

 private:
  sigset_t pipe_;
  sigset_t saved_;
  bool was_pending_ = false;
  bool raised_ = false;
};

// How long one wait for room lasts before stop_waiting is asked again (a
// signal that comes during the wait cuts it short).
constexpr int kRoomWaitMs = 100;

enum class Waited { kRoom, kFailed, kStopped };

// Waits until fd can take bytes (or will report why not), unless
// stop_waiting ends the wait. A pause waits kRoomWaitMs instead of asking
// fd: a device that cannot be polled (a parallel port) always says it has
// room, and a write into it that finds none again would spin.
Waited WaitForRoom(int fd, const StopWaiting& stop_waiting, bool pause) {
  for (;;) {
    if (stop_waiting && stop_waiting()) return Waited::kStopped;
    pollfd room{fd, POLLOUT, 0};
    const int timeout = pause || stop_waiting ? kRoomWaitMs : -1;
    const int ready = pause ? ::poll(nullptr, 0, timeout) : ::poll(&room, 1, timeout);
    if (pause || ready > 0) return Waited::kRoom;
    if (ready < 0 && errno != EINTR) return Waited::kFailed;
  }
}

}  // namespace

int OpenForWriting(const std::string& path, int extra_flags) {
  if (path.empty()) return -1;
  return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extra_flags, 0666);
}

Written WriteAll(int fd, std::string_view bytes, ClosedPipe closed,
                 const StopWaiting& stop_waiting) {
  std::optional<SigpipeHeld> held;
  if (closed == ClosedPipe::kFails) held.emplace();
  Written written;
  bool waited = false;  // since the last write that took bytes
  while (written.bytes < bytes.size()) {
    const std::string_view rest = bytes.substr(written.bytes);
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const Waited room = WaitForRoom(fd, stop_waiting, waited);
      if (room != Waited::kRoom) {
        written.end = room == Waited::kStopped ? Written::End::kStopped : Written::End::kFailed;
        return written;
      }
      waited = true;
      continue;
    }
    if (n <= 0) {
      if (n < 0 && errno == EPIPE && held) held->NoteRaised();
      written.end = Written::End::kFailed;
      return written;
    }
    written.bytes += static_cast<size_t>(n);
    waited = false;
  }
  return written;
}

bool StillNamedBy(const std::string& path, int fd) {
  struct stat named {};
  struct stat open {};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool RemoveIfStillNamed(const std::string& path, int fd) {
  struct stat open {};
  if (::fstat(fd, &open) != 0 || !S_ISREG(open.st_mode)) return false;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return false;
  const std::string target = resolved;
  std::free(resolved);
  struct stat named {};
  return ::lstat(target.c_str(), &named) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino && ::unlink(target.c_str()) == 0;
}

bool CloseFd(int fd) {
  // After a failed close the descriptor is gone all the same (Linux): never
  // close it twice.
  return ::close(fd) == 0;
}

}  // namespace platform::output
