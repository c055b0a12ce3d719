// Which file a program name from a link means: the name as written, then
// along the current directory and PATH, then with ".com" and with ".exe".
#pragma once

#include <optional>
#include <string>

#include "platform/disk.h"

namespace launch {

// The name to start, or nothing when no file is found. A "\" in the name is
// a directory separator, and a to z match without regard to case; what is
// found keeps the real case of the files on disk. Found as written (any
// entry, directories and wildcards included, relative to the current
// directory): that name, still relative. Found along the search: the file's
// absolute path, "." and ".." resolved.
std::optional<std::string> ResolveProgram(platform::Disk& disk, const std::string& name);

}  // namespace launch
