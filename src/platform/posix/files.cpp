/*
 * Reads files in parts or whole, and locates programs through /proc and PATH. A failed open does
 * not throw: FileReader keeps the reason in error_, and the first ReadUpTo returns false.
 * ReadWholeFile relies on that, asking one reader for SIZE_MAX bytes.
 */
#include "platform/posix/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Reason(int error) {
  return std::strerror(error);
}

}  // namespace

FileReader::FileReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  struct stat st {};
  if (fd_ < 0) {
    error_ = Reason(errno);
  } else if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
    file_size_ = static_cast<size_t>(st.st_size);
  }
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileReader::ReadUpTo(std::vector<uint8_t>& bytes, size_t size) {
  if (fd_ < 0) return false;
  // The size from fstat only guides the reservation; the loop reads on to the real end, even if
  // the file has grown or shrunk since.
  if (file_size_ > bytes.size()) bytes.reserve(std::min(size, file_size_));
  uint8_t buffer[65536];
  while (!at_end_ && bytes.size() < size) {
    const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, size - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno == EISDIR ? "it is a folder" : Reason(errno);
      return false;
    }
    // Only a read of 0 sets this: a 10-byte file asked for 10 bytes leaves it false until a later
    // call asks for more.
    at_end_ = n == 0;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return true;
}

FileBytes ReadWholeFile(const std::string& path) {
  FileReader reader(path);
  FileBytes file;
  if (!reader.ReadUpTo(file.bytes, SIZE_MAX)) return {{}, reader.error()};
  return file;
}

std::string RunningProgramPath() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

bool IsProgramFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "";
  while (!folders.empty()) {
    const size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    // For the last folder colon is npos, and npos + 1 wraps to 0, which would remove nothing and
    // loop forever; so the whole rest goes.
    folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
    // An empty entry is the current folder, as the shell takes it.
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + std::string(name);
    if (IsProgramFile(candidate)) return candidate;
  }
  return {};
}

}  // namespace platform
