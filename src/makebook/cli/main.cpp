// makebook: the command line of the book-making tool.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "makebook/cli/commands.h"
#include "makebook/cli/help.h"

namespace {

using makebook::Command;
using makebook::Options;

constexpr std::string_view kUsage =
    "usage: makebook image SOURCE -o IMAGE\n"
    "       makebook check FILE\n"
    "       makebook build SOURCE -o PROGRAM [--viewer PATH] [--force]\n"
    "       makebook bind IMAGE -o PROGRAM [--viewer PATH] [--force]\n"
    "       makebook extract PROGRAM -o IMAGE\n"
    "       makebook convert MARKDOWN -o SOURCE [--width N] [--sections-level N]\n"
    "       makebook html FILE -o PAGE.html [--from FORMAT]\n"
    "       makebook source FILE -o SOURCE [--cp437]\n"
    "       makebook --help | --version\n";

constexpr std::string_view kHelp =
    "Makes self-contained book programs: a copy of the viewer that carries one book.\n"
    "\n"
    "Commands:\n"
    "  image SOURCE -o IMAGE     compile a book source into a bare block (101,458\n"
    "                            bytes)\n"
    "  check FILE                show the fields of a bare block or a book program\n"
    "                            and every broken invariant; exit status 1 when one\n"
    "                            is broken\n"
    "  build SOURCE -o PROGRAM   compile a book source and bind it into a book\n"
    "                            program\n"
    "  bind FILE -o PROGRAM      bind the block of FILE into a book program\n"
    "  extract PROGRAM -o IMAGE  take the block out of a book program\n"
    "  convert MARKDOWN -o SOURCE\n"
    "                            write the book source that a Markdown file makes\n"
    "  html FILE -o PAGE.html    make one web page of an image, a book program or a\n"
    "                            source\n"
    "  source FILE -o SOURCE     turn a block or a book program back into a book\n"
    "                            source\n"
    "\n"
    "A SOURCE is read as Markdown when its name ends in .md or .markdown. Where a\n"
    "command reads a block, FILE may be a bare block, a book program, or a book\n"
    "program made for DOS. \"makebook COMMAND --help\" tells more of each.\n"
    "\n"
    "Options:\n"
    "  -o FILE          the file to write, completely or not at all; \"-\" is the\n"
    "                   standard output, and a device, FIFO or socket is written\n"
    "                   straight into\n"
    "  --viewer PATH    the viewer program to copy (default: the one beside\n"
    "                   makebook, then the installed one, then \"viewer\" on the PATH)\n"
    "  --force          replace a write-protected output; take (or bind) a block\n"
    "                   that breaks an invariant of the image\n"
    "  --cp437          sources in code page 437 bytes, not UTF-8 (image, build,\n"
    "                   source)\n"
    "  --from FORMAT    read the source as \"markdown\" or \"book\", whatever its name\n"
    "  --width N        Markdown: wrap text at N columns (default 78 less the margin)\n"
    "  --sections-level N\n"
    "                   Markdown: headings of level N start the sections\n"
    "  --transliterate  replace typographic characters that code page 437 lacks\n"
    "  --help           show this help\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: 0 done, 1 bad input, 2 bad usage.\n"
    "The book source format is described in docs/book-format.md.\n";

struct Parsed {
  std::optional<Options> options;
  std::string error;  // bad usage, when not empty
  bool help = false;
  bool version = false;
};

Parsed BadUsage(std::string message) {
  return {std::nullopt, std::move(message), false, false};
}

std::optional<Command> CommandNamed(std::string_view name) {
  if (name == "image") return Command::kImage;
  if (name == "check") return Command::kCheck;
  if (name == "build") return Command::kBuild;
  if (name == "bind") return Command::kBind;
  if (name == "extract") return Command::kExtract;
  if (name == "convert") return Command::kConvert;
  if (name == "html") return Command::kHtml;
  if (name == "source") return Command::kSource;
  return std::nullopt;
}

// Checks that each option suits the command; returns the complaint or "".
std::string CheckFit(const Options& o, bool has_output, const std::string& name) {
  const bool binds = o.command == Command::kBuild || o.command == Command::kBind;
  if (o.input.empty()) return name + " needs an input file";
  if (o.command == Command::kCheck && has_output) return "check writes no file; -o is not used";
  if (o.command != Command::kCheck && !has_output) return name + " needs -o FILE";
  if (has_output && o.output.empty()) return "-o names no file: the name is empty";
  if (!binds && !o.viewer.empty()) return "--viewer belongs to build and bind";
  if (o.command == Command::kCheck && o.force) return "check writes no file; --force is not used";
  const bool sources =
      o.command == Command::kImage || o.command == Command::kBuild || o.command == Command::kSource;
  if (o.cp437 && !sources) return "--cp437 belongs to image, build and source";
  const bool reads_source = o.command == Command::kImage || o.command == Command::kBuild ||
                            o.command == Command::kConvert || o.command == Command::kHtml;
  if (!reads_source &&
      (!o.from.empty() || o.width > 0 || o.sections_level > 0 || o.transliterate)) {
    return "--from, --width, --sections-level and --transliterate belong to the commands that "
           "read a source";
  }
  if (o.command == Command::kConvert && o.from == "book") return "convert reads Markdown";
  return {};
}

constexpr int kNarrowestWidth = 20;

// A whole number from low to high, or nothing.
std::optional<int> Number(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

Parsed ParseArguments(const std::vector<std::string>& args) {
  Parsed p;
  for (const std::string& a : args) {
    if (a == "--help") p.help = true;
    if (a == "--version") p.version = true;
  }
  if (p.help || p.version) return p;
  if (args.empty()) return BadUsage("no command given");
  std::optional<Command> command = CommandNamed(args[0]);
  if (!command) return BadUsage("unknown command \"" + args[0] + "\"");
  Options o;
  o.command = *command;
  bool has_output = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takes_value =
        a == "-o" || a == "--viewer" || a == "--from" || a == "--width" || a == "--sections-level";
    if (takes_value && i + 1 >= args.size()) {
      return BadUsage(a + (a == "-o" || a == "--viewer" ? " needs a file name" : " needs a value"));
    }
    if (a == "-o") {
      if (has_output) return BadUsage("-o is given twice");
      o.output = args[++i];
      has_output = true;
    } else if (a == "--viewer") {
      o.viewer = args[++i];
    } else if (a == "--force") {
      o.force = true;
    } else if (a == "--cp437") {
      o.cp437 = true;
    } else if (a == "--transliterate") {
      o.transliterate = true;
    } else if (a == "--from") {
      o.from = args[++i];
      if (o.from != "markdown" && o.from != "book") {
        return BadUsage("--from takes markdown or book, not \"" + o.from + "\"");
      }
    } else if (a == "--width" || a == "--sections-level") {
      const bool width = a == "--width";
      const std::optional<int> n = Number(args[++i], width ? kNarrowestWidth : 1, width ? 255 : 6);
      if (!n) {
        return BadUsage(a +
                        (width ? " takes a number from 20 to 255" : " takes a number from 1 to 6"));
      }
      (width ? o.width : o.sections_level) = *n;
    } else if (a.size() > 1 && a[0] == '-') {
      return BadUsage("unknown option \"" + a + "\"");
    } else if (!o.input.empty()) {
      return BadUsage("one input file only (\"" + o.input + "\", then \"" + a + "\")");
    } else {
      o.input = a;
    }
  }
  if (std::string misfit = CheckFit(o, has_output, args[0]); !misfit.empty()) {
    return BadUsage(misfit);
  }
  return {o, {}, false, false};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const Parsed parsed = ParseArguments(args);
  if (parsed.help) {
    const std::string command = args.empty() ? "" : makebook::CommandHelp(args[0]);
    if (!command.empty()) {
      std::cout << command;
      return makebook::kExitDone;
    }
    std::cout << kUsage << "\n" << kHelp;
    return makebook::kExitDone;
  }
  if (parsed.version) {
    std::cout << "makebook " << BOOK_VERSION << "\n";
    return makebook::kExitDone;
  }
  if (!parsed.options) {
    std::cerr << "makebook: " << parsed.error << "\n" << kUsage << "Try \"makebook --help\".\n";
    return makebook::kExitBadUsage;
  }
  return makebook::RunCommand(*parsed.options, std::cout, std::cerr);
}
