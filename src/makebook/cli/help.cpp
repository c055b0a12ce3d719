#include "makebook/cli/help.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "makebook/cli/command_table.h"
#include "platform/posix/files.h"

namespace makebook {
namespace {

constexpr size_t kColumns = 80;            // of the terminal the help is read in
constexpr size_t kTextColumn = 17;         // where an option's text starts in a command's help
constexpr size_t kGeneralTextColumn = 19;  // ... and in the general help

// The order of the options in a command's usage line, and in its help.
constexpr std::array<Option, 8> kUsageOrder = {
    Option::kViewer,        Option::kCp437,         Option::kFrom,    Option::kWidth,
    Option::kSectionsLevel, Option::kTransliterate, Option::kVerbose, Option::kForce,
};
constexpr std::array<Option, 9> kHelpOrder = {
    Option::kViewer,        Option::kCp437,  Option::kFrom,
    Option::kTransliterate, Option::kWidth,  Option::kSectionsLevel,
    Option::kVerbose,       Option::kOutput, Option::kForce,
};

constexpr std::string_view kIntroduction =
    "Makes self-contained book programs: a copy of the viewer that carries one book.\n"
    "\n"
    "Commands:\n";

constexpr std::string_view kInputs =
    "\n"
    "A SOURCE is read as Markdown when its name ends in .md or .markdown. Where a\n"
    "command reads a block, FILE may be a bare block, a book program, or a book\n"
    "program made for DOS. \"makebook COMMAND --help\" tells more of each.\n"
    "\n"
    "Options:\n";

constexpr std::string_view kEnd =
    "  --help           show this help\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: 0 done, 1 bad input, 2 bad usage.\n";

// An option and its text as a help lists it: the text from column, wrapped
// at the words; the option on a line of its own when it reaches the column.
std::string LaidOut(std::string_view option, std::string_view text, size_t column) {
  std::string out = "  " + std::string(option);
  if (out.size() + 2 > column) {
    out += "\n" + std::string(column, ' ');
  } else {
    out.resize(column, ' ');
  }
  size_t at = column;
  bool line_empty = true;
  while (!text.empty()) {
    const size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    if (!line_empty && at + 1 + word.size() > kColumns) {
      out += "\n" + std::string(column, ' ');
      at = column;
      line_empty = true;
    }
    if (!line_empty) out += ' ', ++at;
    out += word;
    at += word.size();
    line_empty = false;
  }
  return out + "\n";
}

std::string Head(const OptionRow& option, std::string_view value) {
  return std::string(option.name) + (value.empty() ? "" : " " + std::string(value));
}

// The value an option shows in a command's usage: convert reads Markdown only.
std::string_view ValueIn(const CommandRow& command, const OptionRow& option) {
  return option.option == Option::kFrom && command.markdown_only ? "markdown" : option.value;
}

// --force: the one wording, and for the commands that read a block its
// second meaning, with what they do with the block (verb).
std::string ForceText(std::string_view verb) {
  std::string text(RowOf(Option::kForce).help);
  if (!verb.empty()) text += "; also " + std::string(verb) + " a block that breaks an invariant";
  return text;
}

std::string OptionText(const CommandRow& command, const OptionRow& option) {
  for (const OptionHelp& own : command.own_help) {
    if (own.option == option.option) return std::string(own.text);
  }
  std::string text(option.help);
  if (option.option == Option::kForce && command.forces_block) {
    text = ForceText(Takes(command, Option::kViewer) ? "bind" : "take");
  }
  return LaidOut(Head(option, option.value), text, kTextColumn);
}

// "usage: makebook NAME ARGUMENTS [--option VALUE]...", wrapped at the options.
std::string CommandUsage(const CommandRow& command) {
  std::string out =
      "usage: makebook " + std::string(command.name) + " " + std::string(command.arguments);
  size_t line_start = 0;
  for (Option o : kUsageOrder) {
    if (!Takes(command, o)) continue;
    const std::string part = "[" + Head(RowOf(o), ValueIn(command, RowOf(o))) + "]";
    if (out.size() - line_start + 1 + part.size() > kColumns) {
      out += "\n       ";
      line_start = out.size() - 7;
    } else {
      out += ' ';
    }
    out += part;
  }
  return out + "\n";
}

}  // namespace

std::string Usage() {
  std::string out;
  for (const CommandRow& c : CommandRows()) {
    out += (out.empty() ? "usage: makebook " : "       makebook ") + std::string(c.synopsis) + "\n";
  }
  return out + "       makebook --help | --version\n";
}

std::string GeneralHelp() {
  std::string out = Usage() + "\n" + std::string(kIntroduction);
  for (const CommandRow& c : CommandRows()) out += c.summary;
  out += kInputs;
  for (const OptionRow& o : OptionRows()) {
    if (!o.summary.empty()) {
      out += o.summary;
    } else {
      const std::string text =
          o.option == Option::kForce ? ForceText("take (or bind)") : std::string(o.help);
      out += LaidOut(Head(o, o.value), text, kGeneralTextColumn);
    }
  }
  return out + std::string(kEnd) + "The book source format is described in\n  " +
         BookFormatDocument() + "\n";
}

std::string CommandHelp(std::string_view name) {
  const CommandRow* command = FindCommand(name);
  if (!command) return {};
  std::string out = CommandUsage(*command) + std::string(command->description);
  for (Option o : kHelpOrder) {
    if (Takes(*command, o)) out += OptionText(*command, RowOf(o));
  }
  return out + "Example: " + std::string(command->example) + "\n";
}

std::string BookFormatDocument(const std::string& program, const std::string& bindir,
                               const std::string& docdir) {
  std::error_code ec;
  const bool installed =
      !program.empty() &&
      std::filesystem::equivalent(std::filesystem::path(program).parent_path(), bindir, ec);
  if (!installed || ec) return "docs/book-format.md";
  return (std::filesystem::path(docdir) / "book-format.md").string();
}

std::string BookFormatDocument() {
  return BookFormatDocument(platform::RunningProgramPath(), BOOK_INSTALL_BINDIR,
                            BOOK_INSTALL_DOCDIR);
}

}  // namespace makebook
