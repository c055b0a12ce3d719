// The commands of makebook, as its command line calls them.
#pragma once

#include <ostream>
#include <string>

namespace makebook {

enum class Command { kImage, kCheck, kBuild, kBind, kExtract, kConvert, kHtml, kSource };

struct Options {
  Command command = Command::kImage;
  std::string input;   // SOURCE, IMAGE, PROGRAM or FILE
  std::string output;  // -o
  std::string viewer;  // --viewer; empty: looked for (viewer_lookup.h)
  bool force = false;  // --force: replace a write-protected output, take a broken block
  bool cp437 = false;  // --cp437: sources in code page 437 bytes, not UTF-8
  // Reading a source: --from ("markdown", "book", or "" to go by the name),
  // --width and --sections-level for Markdown, --transliterate.
  std::string from;
  int width = 0;
  int sections_level = 0;
  bool transliterate = false;
  bool verbose = false;  // --verbose: every place of a problem in Markdown told
};

// Exit codes: 0 done, 1 bad input (the source, a file or the template).
inline constexpr int kExitDone = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitBadUsage = 2;

// Runs one command. Reports go to out, errors and warnings to err, each as
// "FILE:LINE:COL: error: ..." (line and column where they mean something).
// No output file is written unless the command succeeds, and none that names
// the input file.
int RunCommand(const Options& options, std::ostream& out, std::ostream& err);

// What a command is given: its options, and where reports and errors go.
struct Context {
  const Options& options;
  std::ostream& out;
  std::ostream& err;
};

// The commands, which RunCommand runs through their rows (command_table.h).
int RunImage(Context& c);
int RunCheck(Context& c);
int RunBuild(Context& c);
int RunBind(Context& c);
int RunExtract(Context& c);
int RunConvert(Context& c);
int RunHtml(Context& c);
int RunSource(Context& c);

}  // namespace makebook
