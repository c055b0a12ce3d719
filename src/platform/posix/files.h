// Whole files: read in one piece, and written so that no reader ever sees a
// half-written file. makebook reads and writes every file through here. The
// viewer's file output (T) does not: T creates its file or cuts it to
// nothing and writes it in place (platform/posix/system_output_files.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FileBytes {
  std::vector<uint8_t> bytes;
  std::string error;  // why the file cannot be read, when not empty
};
FileBytes ReadWholeFile(const std::string& path);

// A file read from its start in parts, as far as its reader asks, so that a
// reader who has seen enough need neither read nor hold the rest (a file,
// a FIFO or a device alike).
class FileReader {
 public:
  explicit FileReader(const std::string& path);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Reads on until bytes holds size bytes or the file ends; false when a
  // read fails (error() says why).
  bool ReadUpTo(std::vector<uint8_t>& bytes, size_t size);
  bool at_end() const { return at_end_; }
  // Why the file cannot be read (opened or read), when not empty.
  const std::string& error() const { return error_; }
  // The bytes of the whole file when it is a regular file, else 0.
  size_t file_size() const { return file_size_; }

 private:
  int fd_ = -1;
  bool at_end_ = false;
  std::string error_;
  size_t file_size_ = 0;
};

struct WriteOptions {
  // Permission bits of a file that does not exist yet (the umask applies);
  // an existing file keeps its own.
  unsigned new_mode = 0666;
  // Replace a write-protected file too.
  bool force = false;
};

// What a write came to: done, or why not, with the kind of failure that a
// caller may answer (a write-protected file is replaced when forced).
struct WriteResult {
  enum class Kind { kDone, kWriteProtected, kFailed };
  Kind kind = Kind::kDone;
  std::string error;  // why the file cannot be written, for a message; "" when done
};

// Writes bytes to path so that nobody ever sees a half-written file there,
// the way Unix tools treat their output:
// - A regular file (or none yet) is replaced whole: the bytes go into an
//   unnamed file in the same folder (a hidden temporary one where the file
//   system has no unnamed files), which takes the place of path only once it
//   is complete and on disk. A failure leaves path as it was and nothing
//   behind. An existing file keeps its permission bits (and its owner where
//   the system allows); a write-protected one is refused unless forced.
// - A symbolic link is followed: the file it points to is replaced, in that
//   file's folder, and the link stays.
// - A character device, FIFO or socket is written straight into.
// - INT, TERM and HUP that arrive while a file is replaced are held until the
//   temporary is gone again, then take their course (by default they end the
//   program with their status); temporaries of ended processes that a
//   SIGKILL left beside path are removed by the next write to path.
// A write-protected file without force is kWriteProtected, any other failure
// kFailed.
WriteResult WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                               const WriteOptions& options = {});

// Writes bytes to the standard output.
WriteResult WriteStandardOutput(std::span<const uint8_t> bytes);

// The path of the running program, or "" when the system does not tell.
std::string RunningProgramPath();

// Whether path names a regular file that may be run.
bool IsProgramFile(const std::string& path);

// The first program called name in the folders of the PATH, or "".
std::string FindOnPath(std::string_view name);

}  // namespace platform
