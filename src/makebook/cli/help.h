// "makebook COMMAND --help": what one command does, its options and an
// example.
#pragma once

#include <string>
#include <string_view>

namespace makebook {

// The help of a command by its name, or "" for a name that is no command.
std::string CommandHelp(std::string_view command);

}  // namespace makebook
