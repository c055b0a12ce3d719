/*
 * Holds the options and commands of makebook as constant tables, with lookups by name and by
 * enumerator. A command's row joins its help texts, the mask of options it takes and the function
 * that runs it, so the parser's checks and messages draw on the same data. Lookup by name walks a
 * table and gives null when nothing matches, while RowOf indexes directly and so depends on the
 * row order that RowsComplete checks during compilation. The tables are static, so pointers,
 * references and spans into them stay valid for the whole run.
 */
#include "makebook/cli/command_table.h"

#include <array>

namespace makebook {
namespace {

// The two go together: each command that writes a file takes both -o and --force, and check takes
// neither.
constexpr OptionBits kWrites = Bit(Option::kOutput) | Bit(Option::kForce);
// Shared by image, build, convert and html. --verbose is in this mask though its row says kOwn, so
// a misplaced --verbose is answered with the names of the commands that take it, not with the
// general message about reading a source. --cp437 stays out because convert and html do not take
// it; image and build add it themselves.
constexpr OptionBits kReadsSource = Bit(Option::kFrom) | Bit(Option::kWidth) |
                                    Bit(Option::kSectionsLevel) | Bit(Option::kTransliterate) |
                                    Bit(Option::kVerbose);

// The text after the name decides how the parser reads the option: when it is empty the option
// stands alone, otherwise the next word is its value, and "FILE" or "PATH" makes the complaint
// about a missing value speak of a file name. The two numbers are the inclusive bounds for --width
// and --sections-level, and 0, 0 where no number is read. The help prose repeats the bounds, so
// change both together; an upper bound above 999 could not be reached, since the parser accepts
// three digits at most.
constexpr std::array<OptionRow, 9> kOptions = {{
    {Option::kOutput, "-o", "FILE", OptionGroup::kWriting, 0, 0,
     "the file to write, completely or not at all; \"-\" is the standard output, and a device, "
     "FIFO or socket is written straight into",
     ""},
    {Option::kViewer, "--viewer", "PATH", OptionGroup::kOwn, 0, 0,
     "the viewer to copy; by default the viewer beside makebook, then the installed one, then "
     "\"viewer\" on the PATH",
     "  --viewer PATH    the viewer program to copy (default: the one beside\n"
     "                   makebook, then the installed one, then \"viewer\" on the PATH)\n"},
    {Option::kForce, "--force", "", OptionGroup::kWriting, 0, 0,
     "replace a write-protected FILE (it keeps its permissions)", ""},
    {Option::kCp437, "--cp437", "", OptionGroup::kOwn, 0, 0,
     "the source is in code page 437 bytes, not UTF-8",
     "  --cp437          sources in code page 437 bytes, not UTF-8 (image, build,\n"
     "                   source)\n"},
    {Option::kFrom, "--from", "FORMAT", OptionGroup::kReading, 0, 0,
     "read the input as \"markdown\" or as a \"book\" source, whatever its name (by default a "
     "name ending in .md or .markdown is Markdown)",
     "  --from FORMAT    read the source as \"markdown\" or \"book\", whatever its name\n"},
    {Option::kWidth, "--width", "N", OptionGroup::kReading, 20, 255,
     "Markdown: wrap text at N columns, 20 to 255 (by default 78 less the margin)",
     "  --width N        Markdown: wrap text at N columns (default 78 less the margin)\n"},
    {Option::kSectionsLevel, "--sections-level", "N", OptionGroup::kReading, 1, 6,
     "Markdown: headings of level N, 1 to 6, start the sections",
     "  --sections-level N\n"
     "                   Markdown: headings of level N start the sections\n"},
    {Option::kTransliterate, "--transliterate", "", OptionGroup::kReading, 0, 0,
     "a book source: replace typographic characters that code page 437 lacks, with a warning, "
     "instead of failing on them",
     "  --transliterate  replace typographic characters that code page 437 lacks\n"},
    {Option::kVerbose, "--verbose", "", OptionGroup::kOwn, 0, 0,
     "Markdown: name every place of a problem (a character without a glyph, a hidden \"~\", "
     "...), not only the first with how many there are",
     "  --verbose        Markdown: name every place of a problem, not only the first\n"},
}};

// The wording for bind, which refers back to build instead of repeating where the viewer is looked
// for.
constexpr std::array<OptionHelp, 1> kBindHelp = {{
    {Option::kViewer, "  --viewer PATH  the viewer to copy (as for build)\n"},
}};

// Both options are accepted by convert without effect, because its input is Markdown in any case.
// The refusal of "--from book" told here is carried out by CheckFit through markdown_only.
constexpr std::array<OptionHelp, 2> kConvertHelp = {{
    {Option::kFrom,
     "  --from markdown  changes nothing: MARKDOWN is read as Markdown whatever its\n"
     "                 name (--from book is refused)\n"},
    {Option::kTransliterate,
     "  --transliterate\n"
     "                 changes nothing: typographic characters that code page 437\n"
     "                 lacks always take their plain forms in Markdown\n"},
}};

// Needs its own text because the meaning turns round: for image and build the option describes the
// bytes read, for source the bytes written.
constexpr std::array<OptionHelp, 1> kSourceHelp = {{
    {Option::kCp437, "  --cp437        write the source in code page 437 bytes, not UTF-8\n"},
}};

// Rows stand in the order of the Command enumerators. The mask is what the parser goes by: with
// kOutput in it -o is required, without it -o is refused, so the 0 of check turns away every
// option. The usage lines are plain text that nothing compares with the mask, so a change to one
// calls for a look at the other. The last flag is markdown_only, set for convert alone.
constexpr std::array<CommandRow, 8> kCommands = {{
    {Command::kImage,
     "image",
     "SOURCE -o IMAGE",
     "image SOURCE -o IMAGE",
     "  image SOURCE -o IMAGE     compile a book source into a bare block (101,458\n"
     "                            bytes)\n",
     "Compiles a book source, or Markdown, into a bare block of 101,458 bytes.\n",
     {},
     "makebook image mybook.book -o mybook.img",
     kWrites | Bit(Option::kCp437) | kReadsSource,
     false,
     false,
     RunImage},
    {Command::kCheck,
     "check",
     "FILE",
     "check FILE",
     "  check FILE                show the fields of a bare block or a book program\n"
     "                            and every broken invariant; exit status 1 when one\n"
     "                            is broken\n",
     "Shows the fields of the block in FILE (a bare block, a book program, or a book\n"
     "program for DOS) and every broken invariant; exit status 1 when one is broken.\n",
     {},
     "makebook check mybook",
     0,
     false,
     false,
     RunCheck},
    {Command::kBuild,
     "build",
     "SOURCE -o PROGRAM",
     "build SOURCE -o PROGRAM [--viewer PATH] [--force]",
     "  build SOURCE -o PROGRAM   compile a book source and bind it into a book\n"
     "                            program\n",
     "Compiles a book source, or Markdown, and binds it into a copy of the viewer: a\n"
     "book program.\n",
     {},
     "makebook build mybook.book -o mybook && ./mybook",
     kWrites | Bit(Option::kViewer) | Bit(Option::kCp437) | kReadsSource,
     false,
     false,
     RunBuild},
    {Command::kBind, "bind", "FILE -o PROGRAM", "bind IMAGE -o PROGRAM [--viewer PATH] [--force]",
     "  bind FILE -o PROGRAM      bind the block of FILE into a book program\n",
     "Binds the block of FILE (a bare block, a book program, or a book program for\n"
     "DOS) into a copy of the viewer.\n",
     kBindHelp, "makebook bind OLDBOOK.EXE -o oldbook", kWrites | Bit(Option::kViewer), true, false,
     RunBind},
    {Command::kExtract,
     "extract",
     "FILE -o IMAGE",
     "extract PROGRAM -o IMAGE",
     "  extract PROGRAM -o IMAGE  take the block out of a book program\n",
     "Takes the block out of a book program (ours or one for DOS) as a bare block.\n",
     {},
     "makebook extract mybook -o mybook.img",
     kWrites,
     true,
     false,
     RunExtract},
    {Command::kConvert, "convert", "MARKDOWN -o SOURCE",
     "convert MARKDOWN -o SOURCE [--width N] [--sections-level N]",
     "  convert MARKDOWN -o SOURCE\n"
     "                            write the book source that a Markdown file makes\n",
     "Writes the book source that a Markdown file makes, to polish by hand; building\n"
     "that source gives the same book as building the Markdown.\n",
     kConvertHelp, "makebook convert NOTES.md -o NOTES.book", kWrites | kReadsSource, false, true,
     RunConvert},
    {Command::kHtml,
     "html",
     "FILE -o PAGE.html",
     "html FILE -o PAGE.html [--from FORMAT]",
     "  html FILE -o PAGE.html    make one web page of an image, a book program or a\n"
     "                            source\n",
     "Makes one self-contained web page of a book, as the viewer shows it. FILE is a\n"
     "bare block, a book program (ours or one for DOS), a book source or Markdown;\n"
     "a book that allows no output to a file gets no page.\n",
     {},
     "makebook html notes -o notes.html",
     kWrites | kReadsSource,
     false,
     false,
     RunHtml},
    {Command::kSource, "source", "FILE -o SOURCE", "source FILE -o SOURCE [--cp437]",
     "  source FILE -o SOURCE     turn a block or a book program back into a book\n"
     "                            source\n",
     "Turns the block of FILE (a bare block, a book program, or a book program for\n"
     "DOS) back into a book source; compiling that source gives the book again.\n",
     kSourceHelp, "makebook source OLDBOOK.EXE -o oldbook.book", kWrites | Bit(Option::kCp437),
     true, false, RunSource},
}};

// Each row at the index of its enumerator, so that RowOf needs no search,
// and every command with the code that runs it.
constexpr bool RowsComplete() {
  // Row 0 must be the row of the enumerator with value 0, and so on; swapping two rows stops the
  // compilation. The loops walk the rows, not the enumerators, so a new enumerator needs its row
  // added and the array's size raised by hand, or RowOf would index past the end.
  for (size_t i = 0; i < kOptions.size(); ++i) {
    if (static_cast<size_t>(kOptions[i].option) != i) return false;
  }
  for (size_t i = 0; i < kCommands.size(); ++i) {
    // A null function is caught here as well, so a caller can use run without testing it.
    if (static_cast<size_t>(kCommands[i].command) != i || !kCommands[i].run) return false;
  }
  return true;
}
static_assert(RowsComplete(), "the rows follow their enumerators, and each command runs");

}  // namespace

// The order is that of the enumerators, and it shows outside: CheckFit complains of the first
// unsuitable option in this order, and Misfit lists the reading options in it.
std::span<const OptionRow> OptionRows() {
  return kOptions;
}

// Misfit names commands in this order, so moving a row would also change its messages.
std::span<const CommandRow> CommandRows() {
  return kCommands;
}

// The whole word must match, so "--width=40" finds nothing and the parser calls it an unknown
// option; the value has to be a word of its own.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& o : kOptions) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

// No bounds check: the argument must be an enumerator that has a row.
const OptionRow& RowOf(Option option) {
  return kOptions[static_cast<size_t>(option)];
}

// Matches the full name with case counted: neither "Build" nor "b" finds build. The caller must
// test for null before using the row.
const CommandRow* FindCommand(std::string_view name) {
  for (const CommandRow& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Indexes as for options; CheckFit calls it with the command of a row that FindCommand has already
// found.
const CommandRow& RowOf(Command command) {
  return kCommands[static_cast<size_t>(command)];
}

}  // namespace makebook
