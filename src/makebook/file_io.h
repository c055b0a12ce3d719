// The files makebook reads and writes; every call to the operating system
// that makebook makes is in file_io.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace makebook {

struct FileBytes {
  std::vector<uint8_t> bytes;
  std::string error;  // why the file cannot be read, when not empty
};
FileBytes ReadWholeFile(const std::string& path);

// Writes bytes to path through a new temporary file in the same folder,
// renamed over path only once it is complete, so that a failed write leaves
// no file behind and never damages a file that path already names. With
// mode_of, the file gets the permissions of that file, with execute
// permission added wherever it has read permission (a program made from it
// can be run). Returns why the file cannot be written, or "" on success.
std::string WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                               const std::optional<std::string>& mode_of = std::nullopt);

// Whether two paths name one and the same file (the same device and inode,
// so also through a symbolic or a hard link); false when either is missing.
bool SameFile(const std::string& a, const std::string& b);

// The program "viewer" in the folder of the running makebook.
std::string ViewerNextToMakebook();

}  // namespace makebook
