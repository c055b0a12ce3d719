// The Disk service on a POSIX system.
#pragma once

#include "platform/disk.h"

namespace platform {

class SystemDisk : public Disk {
 public:
  std::optional<std::string> Variable(const std::string& name) override;
  std::string CurrentDirectory() override;
  std::string TemporaryDirectory() override;
  std::vector<DirEntry> Entries(const std::string& directory, const std::string& name) override;
  std::optional<EntryInfo> Look(const std::string& path) override;
  // O_CREAT | O_EXCL | O_NOFOLLOW, mode 0600, close-on-exec.
  std::unique_ptr<OpenFile> CreateExclusive(const std::string& path) override;
  bool Delete(const std::string& path) override;
  Date Today() override;
  std::optional<uint64_t> FreeSpace(const std::string& directory) override;
};

}  // namespace platform
