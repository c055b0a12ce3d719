#include "launch/lookup.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace launch {
namespace {

using platform::DirEntry;

std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

std::string Joined(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// How a name is followed along the directories.
enum class Match {
  kAsWritten,  // the last part may be a directory
  kFile,       // a file at the end
};

// The entry of directory that part names (a to z in either case): the one
// spelt exactly so first, else the first in order. A directory only when
// allowed.
std::optional<DirEntry> EntryFor(platform::Disk& disk, const std::string& directory,
                                 const std::string& part, Match match, bool want_directory) {
  std::vector<DirEntry> entries = disk.Entries(directory, part);
  std::erase_if(entries, [&](const DirEntry& e) {
    return want_directory ? !e.directory : match == Match::kFile && e.directory;
  });
  if (entries.empty()) return std::nullopt;
  const auto exact = std::find_if(entries.begin(), entries.end(),
                                  [&](const DirEntry& e) { return e.name == part; });
  return exact != entries.end() ? *exact : entries.front();
}

// Follows name from base (for a relative name) part by part; the name with
// the real case of what was found, in the form it was written ("/" in front
// when absolute).
std::optional<std::string> Follow(platform::Disk& disk, const std::string& base,
                                  const std::string& name, Match match) {
  const bool absolute = !name.empty() && name.front() == '/';
  std::string directory = absolute ? "/" : base;
  std::string found = absolute ? "/" : "";
  const std::vector<std::string> parts = Components(name);
  if (parts.empty()) return std::nullopt;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string real = parts[i];
    if (real != "." && real != "..") {
      const bool want_directory = !last;
      const std::optional<DirEntry> entry =
          EntryFor(disk, directory, parts[i], last ? match : Match::kAsWritten, want_directory);
      if (!entry) return std::nullopt;
      real = entry->name;
    } else if (last) {
      return std::nullopt;  // "." or ".." at the end is a directory, never a program file
    }
    directory = Joined(directory, real);
    found = Joined(found, real);
  }
  return found;
}

// "." and ".." resolved in an absolute path.
std::string Normalized(const std::string& path) {
  std::vector<std::string> kept;
  for (const std::string& part : Components(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string result;
  for (const std::string& part : kept) result += "/" + part;
  return result.empty() ? "/" : result;
}

std::vector<std::string> PathList(platform::Disk& disk) {
  const std::string path = disk.Variable("PATH").value_or("");
  std::vector<std::string> entries;
  if (path.empty()) return entries;
  size_t start = 0;
  for (;;) {
    const size_t colon = path.find(':', start);
    entries.push_back(path.substr(start, colon - start));
    if (colon == std::string::npos) return entries;
    start = colon + 1;
  }
}

// The candidate itself, then in each directory of the path list (an empty
// entry is the current directory): the first file's absolute path.
std::optional<std::string> PathSearch(platform::Disk& disk, const std::string& candidate,
                                      const std::vector<std::string>& path_list) {
  const std::string current = disk.CurrentDirectory();
  std::vector<std::string> directories{current};
  const bool absolute = candidate.front() == '/';
  for (const std::string& entry : absolute ? std::vector<std::string>() : path_list) {
    if (entry.empty()) {
      directories.push_back(current);
    } else {
      directories.push_back(Normalized(entry.front() == '/' ? entry : Joined(current, entry)));
    }
  }
  for (const std::string& directory : directories) {
    const std::optional<std::string> found = Follow(disk, directory, candidate, Match::kFile);
    if (!found) continue;
    return Normalized(found->front() == '/' ? *found : Joined(directory, *found));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ResolveProgram(platform::Disk& disk, const std::string& name) {
  if (name.empty()) return std::nullopt;
  std::string written = name;
  std::replace(written.begin(), written.end(), '\\', '/');
  const std::string current = disk.CurrentDirectory();
  if (std::optional<std::string> found = Follow(disk, current, written, Match::kAsWritten))
    return found;
  const std::vector<std::string> path_list = PathList(disk);
  if (std::optional<std::string> found = PathSearch(disk, written, path_list)) return found;
  if (written.find('.') != std::string::npos) return std::nullopt;
  for (const char* extension : {".com", ".exe"}) {
    if (std::optional<std::string> found = PathSearch(disk, written + extension, path_list))
      return found;
  }
  return std::nullopt;
}

}  // namespace launch
