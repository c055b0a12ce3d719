// Whole files: read in one piece, and written so that no reader ever sees a
// half-written file. makebook writes every output through here, and so does
// the viewer when it sends text to a file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct FileBytes {
  std::vector<uint8_t> bytes;
  std::string error;  // why the file cannot be read, when not empty
};
FileBytes ReadWholeFile(const std::string& path);

struct WriteOptions {
  // Permission bits of a file that does not exist yet (the umask applies).
  unsigned new_mode = 0666;
};

// Writes bytes to path through a new temporary file in the same folder,
// renamed over path only once it is complete, so that a failed write leaves
// no file behind and never damages a file that path already names. Returns
// why the file cannot be written, or "" on success.
std::string WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                               const WriteOptions& options = {});

// The path of the running program, or "" when the system does not tell.
std::string RunningProgramPath();

}  // namespace platform
