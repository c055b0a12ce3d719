#include "makebook/cli/help.h"

#include <array>

namespace makebook {
namespace {

struct Help {
  std::string_view command;
  std::string_view text;  // usage, what it does, its own options
  std::string_view example;
  bool reads_source = false;  // takes the options of kReading and kLayout
  bool lays_out = false;      // takes the options of kLayout
};

// The options of every command that writes a file.
constexpr std::string_view kWriting =
    "  -o FILE        the file to write, completely or not at all; \"-\" is the\n"
    "                 standard output, and a device, FIFO or socket is written\n"
    "                 straight into\n"
    "  --force        replace a write-protected FILE (it keeps its permissions)\n";

// The options of every command that lays out Markdown.
constexpr std::string_view kLayout =
    "  --width N      Markdown: wrap text at N columns, 20 to 255 (by default 78 less\n"
    "                 the margin)\n"
    "  --sections-level N\n"
    "                 Markdown: headings of level N, 1 to 6, start the sections\n";

// The options of every command that compiles a source, Markdown or a book
// source, beside those of kLayout.
constexpr std::string_view kReading =
    "  --from FORMAT  read the input as \"markdown\" or as a \"book\" source, whatever\n"
    "                 its name (by default a name ending in .md or .markdown is\n"
    "                 Markdown)\n"
    "  --transliterate\n"
    "                 a book source: replace typographic characters that code page\n"
    "                 437 lacks, with a warning, instead of failing on them\n";

constexpr std::array<Help, 8> kHelps = {{
    {"image",
     "usage: makebook image SOURCE -o IMAGE [--cp437] [--from FORMAT] [--width N]\n"
     "       [--sections-level N] [--transliterate] [--force]\n"
     "Compiles a book source, or Markdown, into a bare block of 101,458 bytes.\n"
     "  --cp437        the source is in code page 437 bytes, not UTF-8\n",
     "makebook image mybook.book -o mybook.img", true},
    {"check",
     "usage: makebook check FILE\n"
     "Shows the fields of the block in FILE (a bare block, a book program, or a book\n"
     "program for DOS) and every broken invariant; exit status 1 when one is broken.\n",
     "makebook check mybook"},
    {"build",
     "usage: makebook build SOURCE -o PROGRAM [--viewer PATH] [--cp437]\n"
     "       [--from FORMAT] [--width N] [--sections-level N] [--transliterate]\n"
     "       [--force]\n"
     "Compiles a book source, or Markdown, and binds it into a copy of the viewer: a\n"
     "book program.\n"
     "  --viewer PATH  the viewer to copy; by default the viewer beside makebook, then\n"
     "                 the installed one, then \"viewer\" on the PATH\n"
     "  --cp437        the source is in code page 437 bytes, not UTF-8\n",
     "makebook build mybook.book -o mybook && ./mybook", true},
    {"bind",
     "usage: makebook bind FILE -o PROGRAM [--viewer PATH] [--force]\n"
     "Binds the block of FILE (a bare block, a book program, or a book program for\n"
     "DOS) into a copy of the viewer.\n"
     "  --viewer PATH  the viewer to copy (as for build)\n"
     "  --force        also bind a block that breaks an invariant\n",
     "makebook bind OLDBOOK.EXE -o oldbook"},
    {"extract",
     "usage: makebook extract FILE -o IMAGE [--force]\n"
     "Takes the block out of a book program (ours or one for DOS) as a bare block.\n"
     "  --force        also take a block that breaks an invariant\n",
     "makebook extract mybook -o mybook.img"},
    {"convert",
     "usage: makebook convert MARKDOWN -o SOURCE [--from markdown] [--width N]\n"
     "       [--sections-level N] [--transliterate] [--force]\n"
     "Writes the book source that a Markdown file makes, to polish by hand; building\n"
     "that source gives the same book as building the Markdown.\n"
     "  --from markdown  changes nothing: MARKDOWN is read as Markdown whatever its\n"
     "                 name (--from book is refused)\n"
     "  --transliterate\n"
     "                 changes nothing: typographic characters that code page 437\n"
     "                 lacks always take their plain forms in Markdown\n",
     "makebook convert NOTES.md -o NOTES.book", false, true},
    {"html",
     "usage: makebook html FILE -o PAGE.html [--from FORMAT] [--width N]\n"
     "       [--sections-level N] [--transliterate] [--force]\n"
     "Makes one self-contained web page of a book, as the viewer shows it. FILE is a\n"
     "bare block, a book program (ours or one for DOS), a book source or Markdown;\n"
     "a book that allows no output to a file gets no page.\n",
     "makebook html notes -o notes.html", true},
    {"source",
     "usage: makebook source FILE -o SOURCE [--cp437] [--force]\n"
     "Turns the block of FILE (a bare block, a book program, or a book program for\n"
     "DOS) back into a book source; compiling that source gives the book again.\n"
     "  --cp437        write the source in code page 437 bytes, not UTF-8\n"
     "  --force        also take a block that breaks an invariant\n",
     "makebook source OLDBOOK.EXE -o oldbook.book"},
}};

}  // namespace

std::string CommandHelp(std::string_view command) {
  for (const Help& h : kHelps) {
    if (h.command != command) continue;
    std::string out(h.text);
    if (h.reads_source) out += kReading;
    if (h.reads_source || h.lays_out) out += kLayout;
    if (command != "check") out += kWriting;
    return out + "Example: " + std::string(h.example) + "\n";
  }
  return {};
}

}  // namespace makebook
