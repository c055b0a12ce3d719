// What makebook tells of itself: the usage, "makebook --help", and
// "makebook COMMAND --help" (what one command does, its options and an
// example), all from the rows of command_table.h.
#pragma once

#include <string>
#include <string_view>

namespace makebook {

// "usage: makebook image SOURCE -o IMAGE\n       makebook check FILE\n..."
std::string Usage();

// The usage, then the commands, the options and the exit statuses.
std::string GeneralHelp();

// The help of a command by its name, or "" for a name that is no command.
std::string CommandHelp(std::string_view command);

}  // namespace makebook
