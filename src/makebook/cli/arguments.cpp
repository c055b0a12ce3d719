/*
 * Reads a command line into the options of one command, or into the first complaint about it.
 * ParseArguments looks for help and version, finds the command, then walks the remaining words
 * from left to right, with Apply storing each option's value. CheckFit compares the result with
 * the command's row once all words are read. Apply and CheckFit report by text, where an empty
 * string means no complaint.
 */
#include "makebook/cli/arguments.h"

#include <string_view>
#include <utility>

#include "makebook/cli/command_table.h"

namespace makebook {
namespace {

Parsed BadUsage(std::string message) {
  return {std::nullopt, std::move(message), false, false};
}

// A whole number from low to high, or nothing.
std::optional<int> Number(const std::string& text, int low, int high) {
  // Three digits at most keep the value below 1000, so it cannot overflow; "080" gives 80, but
  // "0080" is refused for its length.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Names joined as a sentence lists them: "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string_view>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    // With three names, i = 1 adds ", " and i = 2, the last, adds " and ".
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

// What a command line is told that gives an option to a command that does
// not take it.
std::string Misfit(const CommandRow& command, const OptionRow& option) {
  std::vector<std::string_view> names;
  switch (option.group) {
    case OptionGroup::kWriting:
      return std::string(command.name) + " writes no file; " + std::string(option.name) +
             " is not used";
    case OptionGroup::kReading:
      for (const OptionRow& o : OptionRows()) {
        if (o.group == OptionGroup::kReading) names.push_back(o.name);
      }
      return Listed(names) + " belong to the commands that read a source";
    case OptionGroup::kOwn:
      // Built from the command table, so the message follows a change of the masks there: for
      // --viewer it names build and bind.
      for (const CommandRow& c : CommandRows()) {
        if (Takes(c, option.option)) names.push_back(c.name);
      }
      return std::string(option.name) + " belongs to " + Listed(names);
  }
  return {};
}

// Judges by the value an option has left in o. Zero can stand for "not given" in width and
// sections_level because their ranges start at 20 and 1.
bool Given(const Options& o, Option option) {
  switch (option) {
    case Option::kOutput:
      return !o.output.empty();
    case Option::kViewer:
      return !o.viewer.empty();
    case Option::kForce:
      return o.force;
    case Option::kCp437:
      return o.cp437;
    case Option::kFrom:
      return !o.from.empty();
    case Option::kWidth:
      return o.width > 0;
    case Option::kSectionsLevel:
      return o.sections_level > 0;
    case Option::kTransliterate:
      return o.transliterate;
    case Option::kVerbose:
      return o.verbose;
  }
  return false;
}

// Checks that each option suits the command; returns the complaint or "".
std::string CheckFit(const Options& o, bool has_output) {
  const CommandRow& command = RowOf(o.command);
  const std::string name(command.name);
  if (o.input.empty()) return name + " needs an input file";
  // has_output is passed in because an empty name after -o leaves o.output as if the option had
  // not been given.
  if (has_output && !Takes(command, Option::kOutput)) {
    return Misfit(command, RowOf(Option::kOutput));
  }
  if (!has_output && Takes(command, Option::kOutput)) return name + " needs -o FILE";
  if (has_output && o.output.empty()) return "-o names no file: the name is empty";
  // Goes in table order, not in the order typed: "check book --width 40 --force" complains of
  // --force.
  for (const OptionRow& option : OptionRows()) {
    if (Given(o, option.option) && !Takes(command, option.option)) {
      return Misfit(command, option);
    }
  }
  // Only an explicit "book" is refused; without --from the field is empty and passes.
  if (command.markdown_only && o.from == "book") return name + " reads Markdown";
  return {};
}

// Takes the value of an option into o; returns the complaint or "".
std::string Apply(Options& o, const OptionRow& option, const std::string& value) {
  const std::string name(option.name);
  switch (option.option) {
    case Option::kOutput:
      o.output = value;
      break;
    case Option::kViewer:
      o.viewer = value;
      break;
    case Option::kForce:
      o.force = true;
      break;
    case Option::kCp437:
      o.cp437 = true;
      break;
    case Option::kTransliterate:
      o.transliterate = true;
      break;
    case Option::kVerbose:
      o.verbose = true;
      break;
    case Option::kFrom:
      // Stored before it is checked, which does no harm: a complaint makes ParseArguments drop all
      // the options.
      o.from = value;
      if (value != "markdown" && value != "book") {
        return "--from takes markdown or book, not \"" + value + "\"";
      }
      break;
    case Option::kWidth:
    case Option::kSectionsLevel: {
      // The bounds come from the option's row, so both numeric options share this code and the
      // message quotes the same limits.
      const std::optional<int> n = Number(value, option.low, option.high);
      if (!n) {
        return name + " takes a number from " + std::to_string(option.low) + " to " +
               std::to_string(option.high);
      }
      (option.option == Option::kWidth ? o.width : o.sections_level) = *n;
      break;
    }
  }
  return {};
}

}  // namespace

Parsed ParseArguments(const std::vector<std::string>& args) {
  Parsed p;
  // Scans every word before anything else is checked, so --help wins over any mistake, even as the
  // word after -o.
  for (const std::string& a : args) {
    if (a == "--help") p.help = true;
    if (a == "--version") p.version = true;
  }
  if (p.help || p.version) return p;
  if (args.empty()) return BadUsage("no command given");
  // The command must be the first word; an option in front of it is reported as an unknown
  // command.
  const CommandRow* command = FindCommand(args[0]);
  if (!command) return BadUsage("unknown command \"" + args[0] + "\"");
  Options o;
  o.command = command->command;
  bool has_output = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const OptionRow* option = FindOption(a);
    if (!option) {
      // A lone "-" is no option and goes on to be the input name.
      if (a.size() > 1 && a[0] == '-') return BadUsage("unknown option \"" + a + "\"");
      if (!o.input.empty()) {
        return BadUsage("one input file only (\"" + o.input + "\", then \"" + a + "\")");
      }
      o.input = a;
      continue;
    }
    const bool names_file = option->value == "FILE" || option->value == "PATH";
    // The next word is the value whatever it looks like: in "-o --force" the file is named
    // "--force". This check also keeps args[++i] below within the list.
    if (!option->value.empty() && i + 1 >= args.size()) {
      return BadUsage(a + (names_file ? " needs a file name" : " needs a value"));
    }
    // Only -o is refused when repeated; for the other options the last value stands.
    if (option->option == Option::kOutput && has_output) return BadUsage("-o is given twice");
    has_output = has_output || option->option == Option::kOutput;
    const std::string misfit = Apply(o, *option, option->value.empty() ? "" : args[++i]);
    if (!misfit.empty()) return BadUsage(misfit);
  }
  // Has to wait for the end of the loop, since the input and the options may come in any order
  // after the command.
  if (std::string misfit = CheckFit(o, has_output); !misfit.empty()) return BadUsage(misfit);
  return {o, {}, false, false};
}

}  // namespace makebook
