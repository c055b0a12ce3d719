// What makebook tells of itself: the usage, "makebook --help", and
// "makebook COMMAND --help" (what one command does, its options and an
// example), all from the rows of command_table.h.
#pragma once

#include <string>
#include <string_view>

namespace makebook {

// "usage: makebook image SOURCE -o IMAGE\n       makebook check FILE\n..."
std::string Usage();

// The usage, then the commands, the options, the exit statuses and where
// the book source format is described.
std::string GeneralHelp();

// The help of a command by its name, or "" for a name that is no command.
std::string CommandHelp(std::string_view command);

// Where a reader finds the description of the book source format: for a
// makebook that runs from the folder it is installed in (program lies in
// bindir, by any path to it), the copy installed in docdir; for one that
// runs from a build, docs/book-format.md of the source tree.
std::string BookFormatDocument(const std::string& program, const std::string& bindir,
                               const std::string& docdir);

// The same for the running makebook and the folders "cmake --install" puts
// it and its documentation in.
std::string BookFormatDocument();

}  // namespace makebook
