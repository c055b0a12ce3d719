/*
 * Reads whole files and replaces files by way of a temporary: the new content is written and
 * closed under another name in the same folder, given its permissions, and only then renamed over
 * the target. A failure before the rename leaves the old file as it was. Failures come back as
 * text, with an empty string for success.
 */
#include "makebook/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace makebook {
namespace {

namespace fs = std::filesystem;

std::string Reason(std::error_code ec) {
  return ec.message();
}

// Opens a new file next to path under an unused name; exclusive creation, so
// a file of that name that appears meanwhile is never touched.
std::FILE* CreateTemporary(const fs::path& path, fs::path& temporary, std::string& error) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = path;
    // Staying in the folder of path keeps the later rename within one file system.
    temporary.replace_filename("." + path.filename().string() + "." +
                               std::to_string(random() % 1000000) + ".tmp");
    if (std::FILE* f = std::fopen(temporary.c_str(), "wbx")) return f;
    // Only a name already taken is worth another try; other errors would recur with a new name.
    if (errno != EEXIST) break;
  }
  error = std::strerror(errno);
  return nullptr;
}

bool WriteAll(std::FILE* f, std::span<const uint8_t> bytes) {
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; it also flushes the
  // buffer, so a full disk may show only here.
  return std::fclose(f) == 0 && written;
}

// Permissions of a program made from the file at source.
std::error_code CopyProgramMode(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  fs::perms mode = fs::status(source, ec).permissions();
  if (ec) return ec;
  using fs::perms;
  // Each class that may read may also execute: 0644 becomes 0755, and 0600 becomes 0700.
  if ((mode & perms::owner_read) != perms::none) mode |= perms::owner_exec;
  if ((mode & perms::group_read) != perms::none) mode |= perms::group_exec;
  if ((mode & perms::others_read) != perms::none) mode |= perms::others_exec;
  fs::permissions(target, mode & perms::mask, ec);
  return ec;
}

}  // namespace

FileBytes ReadWholeFile(const std::string& path) {
  std::error_code ec;
  // Opening a folder for reading can succeed on POSIX systems, so it is ruled out beforehand.
  if (fs::is_directory(path, ec)) return {{}, "it is a folder"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, std::strerror(errno)};
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) return {{}, "read error"};
  return {std::move(bytes), {}};
}

std::string WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                               const std::optional<std::string>& mode_of) {
  fs::path temporary;
  std::string error;
  std::FILE* f = CreateTemporary(fs::path(path), temporary, error);
  if (!f) return error;
  std::error_code ec;
  if (!WriteAll(f, bytes)) {
    error = std::strerror(errno);
  } else if (mode_of && (ec = CopyProgramMode(*mode_of, temporary))) {
    error = Reason(ec);
  } else {
    fs::rename(temporary, path, ec);
    if (!ec) return {};
    error = Reason(ec);
  }
  // This overwrites ec, which is harmless because the reason is already kept in error.
  fs::remove(temporary, ec);
  return error;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

std::string ViewerNextToMakebook() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "viewer";
  return (self.parent_path() / "viewer").string();
}

}  // namespace makebook
