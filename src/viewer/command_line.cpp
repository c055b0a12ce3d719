/*
 * Builds the texts with which the program introduces itself or turns down a command line; it
 * prints nothing itself. ProgramName makes the name that the text functions take as their
 * argument. RefusedCommandLine and AskedToIntroduce get the parameters without the program's name
 * and split the cases by count: two or more are refused, exactly one may be --help or --version,
 * and the rest passes through both.
 */
#include "viewer/command_line.h"

#include <filesystem>

namespace viewer {
namespace {

// HelpText puts the usage lines in front, so this text names no program. The key list is kept by
// hand: a key changed in PlainKeyAction or ExtendedKeyAction has to be changed here too, and the
// scheme range 0 to 18 is likewise typed in.
constexpr std::string_view kAbout =
    "Shows the book that this program carries, full screen on the terminal.\n"
    "\n"
    "  COLOUR     a colour scheme from 0 to 18 instead of the book's own; it counts\n"
    "             only as the one parameter, and anything else there is refused\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "\n"
    "Keys:\n"
    "  Down, Space / Up        a line forward / back\n"
    "  PgDn / PgUp             a page forward / back\n"
    "  Home / End              the start / the last page\n"
    "  Right / Left            sideways by a column; Tab / Shift+Tab by eight\n"
    "  M, F10                  the section menu (Esc too, in a book with sections)\n"
    "  F / R                   find text / repeat the search\n"
    "  I                       the information window\n"
    "  Alt+C                   the next colour scheme\n"
    "  T                       send the book, the section or the screen to a text\n"
    "                          file (where the book allows it)\n"
    "  P                       print the book, the section or the screen (where the\n"
    "                          book allows it)\n"
    "  X                       run the program a link on the screen names; back on\n"
    "                          the same page when it ends\n"
    "  Q, Ctrl+C               quit (Esc asks first, in a book without sections)\n"
    "\n"
    "Environment:\n"
    "  TERM                    the terminal type; it must be able to move the cursor\n"
    "  LINES, COLUMNS          the terminal's size, in place of the one it reports\n"
    "  NO_COLOR                when set, black and white\n"
    "  COLORTERM               truecolor or 24bit: the PC's colours in direct colour\n"
    "  BOOK_PALETTE            terminal: the terminal's own 16 colours, not VGA's;\n"
    "                          default-background: a black background drawn as the\n"
    "                          terminal's own background (for a dark terminal)\n"
    "  BOOK_MOUSE              0: the mouse wheel does not scroll the page\n"
    "  LC_ALL, LC_CTYPE, LANG  the terminal's character set: UTF-8 (or the plain C\n"
    "                          locale) shows the PC's characters, any other one\n"
    "                          ASCII look-alikes\n"
    "  BOOK_PRINTER            a printer device, FIFO or file for P, instead of CUPS\n"
    "  LPDEST, PRINTER         the CUPS destination for P (else the CUPS default)\n"
    "  PATH                    where the programs of X are looked for\n"
    "\n"
    "The terminal needs at least 80 columns and 20 rows (a long section menu a few\n"
    "more); a smaller one shows what is missing until it is enlarged.\n"
    "\n"
    "With standard output redirected or piped (> FILE, | grep WORD), the text of\n"
    "the whole book goes there as T writes it into a file, where the book allows\n"
    "that; with only standard input redirected, the keys come from /dev/tty.\n";

// "usage: NAME [COLOUR]" and the line of --help and --version.
std::string UsageText(std::string_view name) {
  const std::string program(name);
  // Seven spaces match the width of "usage: ", so both command forms start in the same column.
  return "usage: " + program + " [COLOUR]\n       " + program + " --help | --version\n";
}

}  // namespace

std::string ProgramName(const char* argv0) {
  // A null argv0 is treated as an empty path, and a path ending in a slash has an empty filename;
  // both come out as "viewer" below.
  std::string name = std::filesystem::path(argv0 != nullptr ? argv0 : "").filename().string();
  for (char& c : name) {
    // The cast matters where char is signed: a byte such as 0xC3 in a UTF-8 name would be
    // negative, count as below 0x20 and be replaced.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return name.empty() ? "viewer" : name;
}

std::optional<std::string> RefusedCommandLine(const std::vector<std::string>& args,
                                              std::string_view name) {
  if (args.size() <= 1) return std::nullopt;
  return std::string(name) + ": too many parameters\n" + UsageText(name);
}

Introduction AskedToIntroduce(const std::vector<std::string>& args) {
  // With --help and a second parameter this gives kNone, and RefusedCommandLine has the answer.
  if (args.size() != 1) return Introduction::kNone;
  if (args.front() == "--help") return Introduction::kHelp;
  if (args.front() == "--version") return Introduction::kVersion;
  return Introduction::kNone;
}

std::string HelpText(std::string_view name) {
  return UsageText(name) + "\n" + std::string(kAbout);
}

std::string VersionText(std::string_view name) {
  // BOOK_VERSION has to be a macro for a string literal, as it is joined to its neighbours at
  // compile time.
  return std::string(name) + " " BOOK_VERSION "\n";
}

}  // namespace viewer
