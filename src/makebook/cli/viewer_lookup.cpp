/*
 * Finds the viewer by trying places in a fixed order and returning the first hit; when none has
 * it, path stays empty and error lists where it looked.
 */
#include "makebook/cli/viewer_lookup.h"

#include <filesystem>

#include "platform/posix/files.h"

#ifndef BOOK_INSTALL_BINDIR
#define BOOK_INSTALL_BINDIR "/usr/local/bin"
#endif

namespace makebook {

ViewerLookup FindViewer() {
  const std::string self = platform::RunningProgramPath();
  const std::string beside = self.empty()
                                 ? std::string()
                                 : (std::filesystem::path(self).parent_path() / "viewer").string();
  const std::string installed = std::string(BOOK_INSTALL_BINDIR) + "/viewer";
  for (const std::string& candidate : {beside, installed}) {
    std::error_code ec;
    // An empty candidate means the path of the running program is unknown. With the error_code
    // overload, a candidate that cannot be examined is passed over instead of throwing.
    if (!candidate.empty() && std::filesystem::is_regular_file(candidate, ec)) {
      return {candidate, {}};
    }
  }
  if (std::string on_path = platform::FindOnPath("viewer"); !on_path.empty()) return {on_path, {}};
  return {{},
          "no viewer program to copy: looked for " +
              (beside.empty() ? "" : beside + " (beside makebook), ") + installed +
              " (where it is installed) and \"viewer\" on the PATH; --viewer PATH "
              "names the viewer to copy"};
}

}  // namespace makebook
