// The files and directories that the program lookup and the launcher's swap
// file need, and the environment variables they read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A day of the calendar, in local time.
struct Date {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
};

// One directory entry, as it is (a symbolic link is neither a regular file
// nor a directory here).
struct EntryInfo {
  bool regular = false;
  bool directory = false;
  bool owned = false;  // belongs to the user running the viewer
  Date modified;
};

// A name found in a directory; directory tells whether it leads to one
// (following a symbolic link).
struct DirEntry {
  std::string name;
  bool directory = false;
};

// An open file, closed when destroyed.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // Back to the first byte.
  virtual bool Rewind() = 0;
  // The whole of bytes, or false.
  virtual bool Write(std::span<const uint8_t> bytes) = 0;
  // As many bytes as there are, up to bytes.size(); fewer only at the end of
  // the file or after an error.
  virtual size_t Read(std::span<uint8_t> bytes) = 0;
};

class Disk {
 public:
  virtual ~Disk() = default;

  // An environment variable of the viewer; nothing when it is not set.
  virtual std::optional<std::string> Variable(const std::string& name) = 0;
  // The current directory, absolute.
  virtual std::string CurrentDirectory() = 0;
  // The directory for temporary files: TMPDIR when it is an absolute path,
  // else /tmp.
  virtual std::string TemporaryDirectory() = 0;
  // The entries of a directory whose names are name but for the case of a
  // to z (SameName), sorted by name; "." and ".." never. Nothing when the
  // directory cannot be read.
  virtual std::vector<DirEntry> Entries(const std::string& directory, const std::string& name) = 0;
  // The entry at path itself, without following a symbolic link.
  virtual std::optional<EntryInfo> Look(const std::string& path) = 0;
  // A new file, readable and writable by the user alone (0600); nothing when
  // the name exists already (also as a symbolic link) or cannot be made.
  virtual std::unique_ptr<OpenFile> CreateExclusive(const std::string& path) = 0;
  virtual bool Delete(const std::string& path) = 0;
  virtual Date Today() = 0;
  // Bytes free for the user on the file system that holds directory.
  virtual std::optional<uint64_t> FreeSpace(const std::string& directory) = 0;
};

// a and b are one name but for the case of a to z. Every other character,
// "*", "?" and "[" among them, is only itself: a file name, never a pattern.
bool SameName(std::string_view a, std::string_view b);

// The book's text (code page 437) as the system spells file names and a
// program's arguments: UTF-8, each code as the glyph the screen shows for it.
std::string SystemText(std::string_view codes);

}  // namespace platform
