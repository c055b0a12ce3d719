/*
 * Reads whole files through POSIX calls and replaces files by way of a temporary one.
 * WriteFileReplacing runs in a fixed order: create the temporary, write and close it, then rename
 * it over the target, with an unlink if a later step fails. Errors travel as errno values and
 * become text only when handed to the caller.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Reason(int error) {
  return std::strerror(error);
}

// Opens a new file next to path under an unused name; exclusive creation, so
// a file of that name that appears meanwhile is never touched.
int CreateTemporary(const fs::path& path, unsigned mode, fs::path& temporary) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = path;
    temporary.replace_filename("." + path.filename().string() + "." +
                               std::to_string(random() % 1000000) + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    // Only a name already taken is worth another try; after other errors errno still tells the
    // caller why.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes every byte, then closes; returns errno of the first failure or 0.
int WriteAllAndClose(int fd, std::span<const uint8_t> bytes) {
  int error = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk; going on would
      // loop for ever.
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  // close can be the first to report a failed write, but an earlier error is kept.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

FileBytes ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {{}, Reason(errno)};
  FileBytes file;
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A folder opens for reading without complaint and fails only here. Bytes read before an
      // error are dropped.
      file = {{}, errno == EISDIR ? "it is a folder" : Reason(errno)};
      break;
    }
    if (n == 0) break;
    file.bytes.insert(file.bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return file;
}

std::string WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                               const WriteOptions& options) {
  fs::path temporary;
  const int fd = CreateTemporary(fs::path(path), options.new_mode, temporary);
  if (fd < 0) return Reason(errno);
  int error = WriteAllAndClose(fd, bytes);
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) == 0) return {};
  if (error == 0) error = errno;
  ::unlink(temporary.c_str());
  return Reason(error);
}

std::string RunningProgramPath() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

}  // namespace platform
