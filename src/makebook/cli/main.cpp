// makebook: the command line of the book-making tool.
#include <iostream>
#include <string>
#include <vector>

#include "makebook/cli/arguments.h"
#include "makebook/cli/commands.h"
#include "makebook/cli/help.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const makebook::Parsed parsed = makebook::ParseArguments(args);
  if (parsed.help) {
    // The first argument is tried as a command name. CommandHelp gives "" for a name that is no
    // command, so "makebook --help" falls back to the general help.
    const std::string command = args.empty() ? "" : makebook::CommandHelp(args[0]);
    std::cout << (command.empty() ? makebook::GeneralHelp() : command);
    return makebook::kExitDone;
  }
  if (parsed.version) {
    std::cout << "makebook " << BOOK_VERSION << "\n";
    return makebook::kExitDone;
  }
  // Help and version have returned by now, so missing options here mean bad usage.
  if (!parsed.options) {
    std::cerr << "makebook: " << parsed.error << "\n"
              << makebook::Usage() << "Try \"makebook --help\".\n";
    return makebook::kExitBadUsage;
  }
  return makebook::RunCommand(*parsed.options, std::cout, std::cerr);
}
