/*
 * Keeps the help of the makebook commands as constant text and puts one command's help together on
 * request. The table gives each command its usage, its own options and an example; the options for
 * writing a file are kept once and added where they apply. CommandHelp joins these parts without
 * adding separators between them, so the line breaks have to be in the texts.
 */
#include "makebook/help.h"

#include <array>

namespace makebook {
namespace {

struct Help {
  std::string_view command;
  // Has to end in a newline, since the shared options or the "Example:" line follow it directly.
  std::string_view text;  // usage, what it does, its own options
  std::string_view example;
};

// The options of every command that writes a file.
constexpr std::string_view kWriting =
    "  -o FILE        the file to write, completely or not at all; \"-\" is the\n"
    "                 standard output, and a device, FIFO or socket is written\n"
    "                 straight into\n"
    "  --force        replace a write-protected FILE (it keeps its permissions)\n";

// The count must grow with a new entry, or the table does not compile. A count too high would
// leave an entry with an empty command, which CommandHelp would then find for an empty name.
constexpr std::array<Help, 6> kHelps = {{
    {"image",
     "usage: makebook image SOURCE -o IMAGE [--cp437] [--force]\n"
     "Compiles a book source into a bare block of 101,458 bytes.\n"
     "  --cp437        the source is in code page 437 bytes, not UTF-8\n",
     "makebook image mybook.book -o mybook.img"},
    {"check",
     "usage: makebook check FILE\n"
     "Shows the fields of the block in FILE (a bare block, a book program, or a book\n"
     "program for DOS) and every broken invariant; exit status 1 when one is broken.\n",
     "makebook check mybook"},
    {"build",
     "usage: makebook build SOURCE -o PROGRAM [--viewer PATH] [--cp437] [--force]\n"
     "Compiles a book source and binds it into a copy of the viewer: a book program.\n"
     "  --viewer PATH  the viewer to copy; by default the viewer beside makebook, then\n"
     "                 the installed one, then \"viewer\" on the PATH\n"
     "  --cp437        the source is in code page 437 bytes, not UTF-8\n",
     "makebook build mybook.book -o mybook && ./mybook"},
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
    {"source",
     "usage: makebook source FILE -o SOURCE [--cp437] [--force]\n"
     "Turns the block of FILE (a bare block, a book program, or a book program for DOS)\n"
     "back into a book source; compiling that source gives the book again.\n"
     "  --cp437        write the source in code page 437 bytes, not UTF-8\n"
     "  --force        also take a block that breaks an invariant\n",
     "makebook source OLDBOOK.EXE -o oldbook.book"},
}};

}  // namespace

// The name must match exactly, case included; for an unknown one the result is empty, which a
// caller can tell from help, as that has at least its example line.
std::string CommandHelp(std::string_view command) {
  for (const Help& h : kHelps) {
    if (h.command != command) continue;
    std::string out(h.text);
    // "check" writes no file, so its help goes straight from its text to "Example: makebook check
    // mybook". For "bind" the shared --force line comes after the command's own, and both meanings
    // are shown.
    if (command != "check") out += kWriting;
    return out + "Example: " + std::string(h.example) + "\n";
  }
  return {};
}

}  // namespace makebook
