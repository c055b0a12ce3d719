// Helpers shared by the makebook tests.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "makebook/image/image.h"
#include "makebook/source/diagnostics.h"
#include "makebook/source/source.h"
#include "manuscript/manuscript.h"

namespace makebook_test {

// Diagnostics formatted as makebook prints them, for a source named "book".
inline std::vector<std::string> Messages(const std::vector<makebook::Diagnostic>& diagnostics) {
  std::vector<std::string> out;
  for (const auto& d : diagnostics) out.push_back(makebook::FormatDiagnostic("book", d));
  return out;
}

// Uses the default options of CompileBook, so tests that need an option must call it themselves
// and pass the diagnostics to Messages.
inline std::vector<std::string> CompileMessages(std::string_view source) {
  return Messages(makebook::CompileBook(source).diagnostics);
}

// The stored lines of a source that compiles without errors.
inline std::vector<std::string> StoredLines(std::string_view source) {
  std::vector<std::string> out;
  for (const auto& line : makebook::ParseBook(source).book.lines) out.push_back(line.stored);
  return out;
}

// Takes int because a value such as 0xC9 would not fit a signed char without a narrowing error.
// Zero bytes are kept.
inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

// Offsets count from the start of the tables, not of the block; at() throws if the block ends
// before that byte.
inline uint8_t TableByte(const std::vector<uint8_t>& block, size_t table_offset) {
  return block.at(manuscript::layout::kTablesOffset + table_offset);
}
// Words are stored low byte first: the bytes 0x34 0x12 read as 0x1234.
inline uint16_t TableWord(const std::vector<uint8_t>& block, size_t table_offset) {
  return static_cast<uint16_t>(TableByte(block, table_offset) | TableByte(block, table_offset + 1)
                                                                    << 8);
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::random_device random;
    // Random numbers in the name keep tests that run at the same time apart.
    path_ = std::filesystem::temp_directory_path() /
            ("makebook_test_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error code overloads keep the destructor from throwing. Rights come back first, because
    // a folder a test has made read-only could not be emptied.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same folder a second time, while the other object may still use it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }
  // Names of the files in the folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    // The directory iterator promises no order, so sorting makes the result comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadText(const std::string& path) {
  // Binary mode keeps line ends as they are in the file. A file that cannot be opened reads as an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& path, std::string_view text) {
  // Replaces what the file held. The unnamed stream closes at the end of the statement, so the
  // text can be read back at once.
  std::ofstream(path, std::ios::binary) << text;
}

// The path of a file of the source tree.
inline std::string SourcePath(std::string_view relative) {
  // Without the variable the path is taken from the current folder.
  const char* root = std::getenv("BOOK_SOURCE_DIR");
  return (std::filesystem::path(root ? root : ".") / relative).string();
}

}  // namespace makebook_test
