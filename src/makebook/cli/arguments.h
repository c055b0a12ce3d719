// The command line of makebook read into the options of one command, each
// option checked against the command that it is given to.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "makebook/cli/commands.h"

namespace makebook {

struct Parsed {
  std::optional<Options> options;
  std::string error;  // bad usage, when not empty
  bool help = false;  // --help anywhere
  bool version = false;
};

// The arguments after the program's name.
Parsed ParseArguments(const std::vector<std::string>& args);

}  // namespace makebook
