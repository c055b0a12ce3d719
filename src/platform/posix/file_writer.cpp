// The writer behind WriteFileReplacing: where path leads (links followed),
// then either straight into a device, FIFO or socket, or a whole new file
// put in the place of the old one.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "platform/posix/files.h"

namespace platform {
namespace {

constexpr size_t kChunk = 65536;  // bytes written between looks at the signals
constexpr int kMostLinks = 40;    // symbolic links followed, as the kernel does
constexpr int kInterrupted = -1;  // a held signal stopped the write

std::string Reason(int error) {
  return error == kInterrupted ? "interrupted" : std::strerror(error);
}

// The folder that holds path: "." for a bare name, to open as a directory.
std::string FolderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

// The file that path leads to: symbolic links followed to their end, which
// need not exist yet (a dangling link makes its target, as the shell does).
struct Target {
  std::string path;
  bool exists = false;
  struct stat status {};
};

int Resolve(const std::string& path, Target& target) {
  target.path = path;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    if (::lstat(target.path.c_str(), &target.status) != 0) {
      if (errno != ENOENT) return errno;
      target.exists = false;
      return 0;
    }
    target.exists = true;
    if (!S_ISLNK(target.status.st_mode)) return 0;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.path.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    link.resize(static_cast<size_t>(n));
    // A relative link is relative to the folder that holds it; the joined
    // path goes to the kernel as it is, so ".." keeps its meaning.
    target.path = (std::filesystem::path(target.path).parent_path() / link).string();
  }
  return ELOOP;
}

bool WriteProtected(const Target& target) {
  // Root may write anything, so for root a file without any write bit counts
  // as protected, as rm sees it.
  if ((target.status.st_mode & 0222) == 0) return true;
  return ::access(target.path.c_str(), W_OK) != 0 && errno == EACCES;
}

// INT, TERM and HUP held for as long as a temporary exists; the writer looks
// for them between chunks and gives up when one is waiting. The destructor
// lets a waiting signal take its course.
class HeldSignals {
 public:
  HeldSignals() {
    sigemptyset(&held_);
    sigaddset(&held_, SIGINT);
    sigaddset(&held_, SIGTERM);
    sigaddset(&held_, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &held_, &before_);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  bool Waiting() const {
    sigset_t pending;
    sigpending(&pending);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
      if (sigismember(&pending, s) == 1 && sigismember(&before_, s) == 0) return true;
    }
    return false;
  }

 private:
  sigset_t held_;
  sigset_t before_;
};

// Writes every byte; returns 0, errno of the failure, or kInterrupted.
int WriteAll(int fd, std::span<const uint8_t> bytes, const HeldSignals* signals) {
  while (!bytes.empty()) {
    if (signals && signals->Waiting()) return kInterrupted;
    const ssize_t n = ::write(fd, bytes.data(), std::min(bytes.size(), kChunk));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return 0;
}

int CloseKeepingError(int fd, int error) {
  if (::close(fd) != 0 && error == 0) return errno;
  return error;
}

// ---- Devices, FIFOs and sockets ---------------------------------------------

int ConnectSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -ENAMETOOLONG;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -errno;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    return -error;
  }
  return fd;
}

// Opens a device, FIFO or socket for writing straight into; -errno on
// failure. A regular file found there by now is not written this way.
int OpenStream(const Target& target) {
  if (S_ISSOCK(target.status.st_mode)) return ConnectSocket(target.path);
  const int fd = ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -errno;
  struct stat now {};
  if (::fstat(fd, &now) != 0 || S_ISREG(now.st_mode)) {
    ::close(fd);
    return -EAGAIN;
  }
  return fd;
}

int WriteStream(const Target& target, std::span<const uint8_t> bytes) {
  const int fd = OpenStream(target);
  if (fd < 0) return -fd;
  return CloseKeepingError(fd, WriteAll(fd, bytes, nullptr));
}

// ---- Replacing a regular file -----------------------------------------------

// Temporaries are named ".NAME.PID.N.tmp", NAME cut so that the whole stays
// within the longest file name, so that any valid output name works.
constexpr size_t kTemporaryExtra = 23;  // ".", ".PID" (up to 10), ".N" (up to 7), ".tmp"
constexpr size_t kNameRoom = NAME_MAX - kTemporaryExtra;

std::string TemporaryPrefix(const std::string& target_path) {
  return "." + std::filesystem::path(target_path).filename().string().substr(0, kNameRoom) + ".";
}

std::string TemporaryName(const std::string& target_path, unsigned number) {
  return FolderOf(target_path) + "/" + TemporaryPrefix(target_path) + std::to_string(::getpid()) +
         "." + std::to_string(number % 1000000) + ".tmp";
}

// The process id in a name "PREFIX PID.N.tmp", or 0 when it is not one.
pid_t TemporaryOwner(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || !name.ends_with(".tmp")) return 0;
  name = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  const size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot > 10 || dot + 1 == name.size()) return 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (i != dot && (name[i] < '0' || name[i] > '9')) return 0;
  }
  return static_cast<pid_t>(std::stoll(std::string(name.substr(0, dot))));
}

// Removes the temporaries that ended processes left beside the target.
void RemoveStaleTemporaries(const std::string& target_path) {
  const std::string folder = FolderOf(target_path);
  const std::string prefix = TemporaryPrefix(target_path);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name, prefix);
    if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

// A new file for the bytes, unnamed where the file system allows it.
struct NewFile {
  int fd = -1;
  std::string temporary;  // its name while it has one
};

int CreateNamed(const std::string& target_path, unsigned mode, NewFile& file) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    file.temporary = TemporaryName(target_path, random());
    file.fd = ::open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (file.fd >= 0) return 0;
    if (errno != EEXIST) break;
  }
  file.temporary.clear();
  return errno;
}

int Create(const std::string& target_path, unsigned mode, NewFile& file) {
  file.fd = ::open(FolderOf(target_path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (file.fd >= 0) return 0;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  return CreateNamed(target_path, mode, file);
}

// Gives an unnamed file the name; EEXIST when the name is taken.
int LinkUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno == EEXIST) return errno;
  // Without /proc, AT_EMPTY_PATH does the same for a privileged process.
  if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return errno;
}

// Puts the complete file in the place of the target.
int Publish(NewFile& file, const Target& target) {
  if (file.temporary.empty()) {
    if (!target.exists) {
      const int error = LinkUnnamed(file.fd, target.path);
      if (error != EEXIST) return error;
    }
    std::random_device random;
    for (int attempt = 0; file.temporary.empty(); ++attempt) {
      const std::string name = TemporaryName(target.path, random());
      const int error = LinkUnnamed(file.fd, name);
      if (error == 0) file.temporary = name;
      if (error != 0 && (error != EEXIST || attempt == 100)) return error;
    }
  }
  if (::rename(file.temporary.c_str(), target.path.c_str()) != 0) return errno;
  file.temporary.clear();
  return 0;
}

// An existing file's permission bits and owner go to its replacement (the
// owner only where the system allows; otherwise the writer owns it).
int KeepModeAndOwner(int fd, const Target& target) {
  if (!target.exists) return 0;
  if (::fchown(fd, target.status.st_uid, target.status.st_gid) != 0) {
    // Not allowed to give the file away: it stays the writer's.
  }
  return ::fchmod(fd, target.status.st_mode & 0777) == 0 ? 0 : errno;
}

int Replace(const Target& target, std::span<const uint8_t> bytes, const WriteOptions& options) {
  RemoveStaleTemporaries(target.path);
  const HeldSignals signals;
  NewFile file;
  int error = Create(target.path, options.new_mode, file);
  if (error != 0) return error;
  error = KeepModeAndOwner(file.fd, target);
  if (error == 0) error = WriteAll(file.fd, bytes, &signals);
  if (error == 0 && ::fsync(file.fd) != 0) error = errno;
  if (error == 0 && signals.Waiting()) error = kInterrupted;
  if (error == 0) error = Publish(file, target);
  error = CloseKeepingError(file.fd, error);
  if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
  return error;
}

// Done for 0, else failed with the reason of errno value error.
WriteResult Outcome(int error) {
  if (error == 0) return {};
  return {WriteResult::Kind::kFailed, Reason(error)};
}

}  // namespace

WriteResult WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                               const WriteOptions& options) {
  if (path.empty()) return {WriteResult::Kind::kFailed, "the file name is empty"};
  // What path names, with the links followed by the kernel, which also knows
  // the links of /proc/self/fd (and so /dev/stdout) that stand for pipes.
  Target named;
  named.path = path;
  named.exists = ::stat(path.c_str(), &named.status) == 0;
  const mode_t type = named.status.st_mode & S_IFMT;
  if (named.exists && type != S_IFREG) {
    if (type == S_IFDIR) return Outcome(EISDIR);
    if (type == S_IFBLK) {
      return {WriteResult::Kind::kFailed,
              "it is a block device; only files, character devices, FIFOs and sockets are "
              "written"};
    }
    const int error = WriteStream(named, bytes);
    if (error != EAGAIN) return Outcome(error);
  }
  // A regular file, or none yet: replaced whole where the links lead.
  Target target;
  int error = Resolve(path, target);
  if (error == 0 && target.exists && !S_ISREG(target.status.st_mode)) error = EBUSY;
  if (error == 0 && target.exists && !options.force && WriteProtected(target)) {
    return {WriteResult::Kind::kWriteProtected, "it is write-protected"};
  }
  if (error == 0) error = Replace(target, bytes, options);
  return Outcome(error);
}

WriteResult WriteStandardOutput(std::span<const uint8_t> bytes) {
  return Outcome(WriteAll(STDOUT_FILENO, bytes, nullptr));
}

}  // namespace platform
