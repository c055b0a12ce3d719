// The viewer program that build and bind copy when no --viewer is given.
#pragma once

#include <string>

namespace makebook {

// Looks for the file "viewer" beside the running makebook, then where
// "cmake --install" puts it, then for a program "viewer" on the PATH.
struct ViewerLookup {
  std::string path;   // the viewer found, when not empty
  std::string error;  // where it was looked for, when none is found
};
ViewerLookup FindViewer();

}  // namespace makebook
