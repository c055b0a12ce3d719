// What the program says of itself: its name in messages, --help and
// --version.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// The name the program was started by, without its folder ("viewer" when
// there is none): a book program called rich says "rich:" in its messages.
// A control character in it (an escape sequence in a file name) shows as
// "?", as in the name of a terminal type, and never reaches the terminal.
std::string ProgramName(const char* argv0);

// The exit status of a command line that is refused.
inline constexpr int kExitBadUsage = 2;

// A command line of more than one parameter is refused: what standard error
// gets (the reason and the usage lines), after which the program ends with
// kExitBadUsage. Nothing for a command line of one parameter or none.
std::optional<std::string> RefusedCommandLine(const std::vector<std::string>& args,
                                              std::string_view name);

// --help or --version as the one parameter; any other command line is left
// to the colour parameter's rule.
enum class Introduction { kNone, kHelp, kVersion };
Introduction AskedToIntroduce(const std::vector<std::string>& args);

// The usage, the colour parameter, the keys in brief and the environment
// variables read; and the version line.
std::string HelpText(std::string_view name);
std::string VersionText(std::string_view name);

}  // namespace viewer
