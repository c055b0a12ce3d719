// Which file a program name from a link means: the name as written, then
// along the current directory and PATH, then with ".com" and with ".exe".
#pragma once

#include <optional>
#include <string>

#include "platform/disk.h"

namespace launch {

// The name to start, or nothing when no file is found. A "\" in the name is
// a directory separator, and a to z match without regard to case (the link
// upper-cases the name); every other character, "*", "?" and "[" among them,
// is only itself, so the name means one file or none. What is found keeps
// the real case of the files on disk. Found as written (any entry,
// directories included, relative to the current directory): that name,
// still relative. Found along the search: the file's absolute path, "." and
// ".." resolved.
std::optional<std::string> ResolveProgram(platform::Disk& disk, const std::string& name);

}  // namespace launch
