/*
 * Answers queries about the environment, directories and free space by direct system calls,
 * keeping nothing between calls. CreateExclusive hands its descriptor to a SystemFile, which owns
 * it from then on. Reading and writing there share one file offset, so a caller that wants its
 * bytes back must call Rewind between the two.
 */
#include "platform/posix/system_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/posix/write_all.h"

namespace platform {
namespace {

Date DateOf(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// A file descriptor of our own, closed with the object.
class SystemFile : public OpenFile {
 public:
  explicit SystemFile(int fd) : fd_(fd) {}
  ~SystemFile() override { close(fd_); }
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  bool Rewind() override { return lseek(fd_, 0, SEEK_SET) == 0; }

  bool Write(std::span<const uint8_t> bytes) override {
    return posix::WriteAll(fd_, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  }

  size_t Read(std::span<uint8_t> bytes) override {
    size_t total = 0;
    // A short read does not end the loop; a total below bytes.size() means end of file or an
    // error, which the count alone does not tell apart.
    while (total < bytes.size()) {
      const ssize_t got = read(fd_, bytes.data() + total, bytes.size() - total);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      total += static_cast<size_t>(got);
    }
    return total;
  }

 private:
  int fd_;
};

std::string Joined(const std::string& directory, const std::string& name) {
  // "/a" and "b" give "/a/b", "/" and "b" give "/b"; an empty directory leaves the name relative.
  return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace

std::optional<std::string> SystemDisk::Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string SystemDisk::CurrentDirectory() {
  std::string path(4096, '\0');
  while (getcwd(path.data(), path.size()) == nullptr) {
    // ERANGE alone is cured by a larger buffer: 4096 bytes, then 8192, and so on.
    if (errno != ERANGE) return "/";
    path.resize(path.size() * 2);
  }
  // Cuts off the unused zero padding, which would otherwise count as part of the path.
  path.resize(path.find('\0'));
  return path;
}

std::string SystemDisk::TemporaryDirectory() {
  const char* tmpdir = std::getenv("TMPDIR");
  // An empty or relative TMPDIR is passed over.
  if (tmpdir != nullptr && tmpdir[0] == '/') return tmpdir;
  return "/tmp";
}

std::vector<DirEntry> SystemDisk::Entries(const std::string& directory, const std::string& name) {
  std::vector<DirEntry> entries;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* entry = readdir(dir)) {
    const std::string found = entry->d_name;
    if (found == "." || found == ".." || !SameName(name, found)) continue;
    struct stat info {};
    // stat follows links, so a link to a directory counts as one, while a dangling link is still
    // listed, as no directory.
    const bool directory_entry =
        stat(Joined(directory, found).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    entries.push_back({found, directory_entry});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

std::optional<EntryInfo> SystemDisk::Look(const std::string& path) {
  struct stat info {};
  // Unlike Entries, this describes a link itself, which is then neither a regular file nor a
  // directory.
  if (lstat(path.c_str(), &info) != 0) return std::nullopt;
  return EntryInfo{S_ISREG(info.st_mode), S_ISDIR(info.st_mode), info.st_uid == geteuid(),
                   DateOf(info.st_mtime)};
}

std::unique_ptr<OpenFile> SystemDisk::CreateExclusive(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  return std::make_unique<SystemFile>(fd);
}

bool SystemDisk::Delete(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

Date SystemDisk::Today() {
  return DateOf(std::time(nullptr));
}

std::optional<uint64_t> SystemDisk::FreeSpace(const std::string& directory) {
  struct statvfs info {};
  if (statvfs(directory.c_str(), &info) != 0) return std::nullopt;
  // f_bavail counts blocks of f_frsize bytes: 1000 of 4096 make 4096000. Widening first keeps the
  // product in 64 bits.
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace platform
