// The commands of makebook and their options, a row each: the command line
// is parsed, checked, explained and run from these two tables, so that a new
// command or option is one more row (and its code).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "makebook/cli/commands.h"

namespace makebook {

enum class Option : uint8_t {
  kOutput,
  kViewer,
  kForce,
  kCp437,
  kFrom,
  kWidth,
  kSectionsLevel,
  kTransliterate,
  kVerbose,
};

// Who may take an option, which tells what a command line that gives it to
// another command is told.
enum class OptionGroup : uint8_t {
  kWriting,  // every command that writes a file
  kReading,  // every command that reads a book source or Markdown
  kOwn,      // the commands that list it
};

struct OptionRow {
  Option option;
  std::string_view name;   // "--width"
  std::string_view value;  // what follows it ("N"), or "" for a switch
  OptionGroup group;
  int low = 0;  // a number's range, for a value "N"
  int high = 0;
  // The wording of the option in the help of every command that takes it
  // (unless the command words it its own way), laid out by the help.
  std::string_view help;
  // Its entry in the general help, as laid out there; "" to lay out help.
  std::string_view summary;
};

// A command's own wording of an option, as laid out in its help.
struct OptionHelp {
  Option option;
  std::string_view text;
};

using OptionBits = uint16_t;
constexpr OptionBits Bit(Option option) {
  return static_cast<OptionBits>(1u << static_cast<unsigned>(option));
}

struct CommandRow {
  Command command;
  std::string_view name;
  std::string_view arguments;    // "SOURCE -o IMAGE", in the usage of its help
  std::string_view synopsis;     // its line of the general usage, after "makebook "
  std::string_view summary;      // its entry in the general help, as laid out there
  std::string_view description;  // the help: what it does, as laid out
  std::span<const OptionHelp> own_help;
  std::string_view example;
  OptionBits options = 0;      // the options it takes
  bool forces_block = false;   // --force also takes a block that breaks an invariant
  bool markdown_only = false;  // it reads Markdown alone, whatever --from says
  int (*run)(Context&) = nullptr;
};

// Every option and every command, in the order the general help lists them.
std::span<const OptionRow> OptionRows();
std::span<const CommandRow> CommandRows();

const OptionRow* FindOption(std::string_view name);
const OptionRow& RowOf(Option option);
const CommandRow* FindCommand(std::string_view name);
const CommandRow& RowOf(Command command);

constexpr bool Takes(const CommandRow& command, Option option) {
  return (command.options & Bit(option)) != 0;
}

}  // namespace makebook
