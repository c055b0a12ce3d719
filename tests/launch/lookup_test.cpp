// The program lookup: the name as written, then the current directory and
// PATH, then ".com" and ".exe", each through the whole search; names match
// without regard to the case of a to z (every other character, "*", "?" and
// "[" among them, only itself) and come back in the case of the files.
#include "launch/lookup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_launch.h"

namespace {

// One search on a disk of its own: what is on it, the name asked for and the path expected back.
struct Case {
  const char* name;
  std::vector<std::string> files;        // regular files
  std::vector<std::string> directories;  // directories
  std::optional<std::string> path;       // PATH, unset when nothing
  std::string program;                   // as it comes from the link
  // Nothing when the search fails. Otherwise relative for a match of the name as written, and a
  // full path for a match made by the search through the current directory and PATH.
  std::optional<std::string> found;
};

TEST(ResolveProgram, FindsTheFileTheLinkMeans) {
  // The form of the result tells which round found it: "view" came from the name as written,
  // "/home/reader/demo.com" from the search, though both files lie in the current directory. A
  // directory is accepted only in the first round; the search passes over /opt/a/pics and goes on
  // to the file /opt/b/pics. A dot anywhere in the name, even in V1.0\DEMO, rules out the
  // extension rounds. Relative PATH entries count from /home/reader, so "../tools/." gives
  // /home/tools.
  const std::vector<Case> cases = {
      {"as written in the current directory, kept relative",
       {"/home/reader/view"},
       {},
       "/usr/bin",
       "VIEW",
       "view"},
      {"the real case of the file", {"/home/reader/ReadMe"}, {}, std::nullopt, "README", "ReadMe"},
      {"the exact spelling wins over another case",
       {"/home/reader/VIEW", "/home/reader/view"},
       {},
       std::nullopt,
       "VIEW",
       "VIEW"},
      {"only on PATH: the full path", {"/usr/bin/view"}, {}, "/usr/bin", "VIEW", "/usr/bin/view"},
      {"the first PATH entry that has it",
       {"/opt/b/view", "/opt/c/view"},
       {},
       "/opt/a:/opt/b:/opt/c",
       "VIEW",
       "/opt/b/view"},
      {".com on PATH beats .exe in the current directory",
       {"/home/reader/demo.exe", "/opt/tools/demo.com"},
       {},
       "/opt/tools",
       "DEMO",
       "/opt/tools/demo.com"},
      {".com before .exe in the same directory",
       {"/opt/tools/demo.exe", "/opt/tools/demo.com"},
       {},
       "/opt/tools",
       "DEMO",
       "/opt/tools/demo.com"},
      {"the extension in either case",
       {"/opt/tools/DEMO.EXE"},
       {},
       "/opt/tools",
       "DEMO",
       "/opt/tools/DEMO.EXE"},
      {"a dotted name gets no extension tries",
       {"/home/reader/demo.x.com"},
       {},
       std::nullopt,
       "DEMO.X",
       std::nullopt},
      {"a dot in a directory part counts too",
       {"/home/reader/v1.0/demo.com"},
       {},
       std::nullopt,
       "V1.0\\DEMO",
       std::nullopt},
      {"no PATH: only the current directory",
       {"/usr/bin/view"},
       {},
       std::nullopt,
       "VIEW",
       std::nullopt},
      {"no PATH, with an extension found in the current directory",
       {"/home/reader/demo.com"},
       {},
       std::nullopt,
       "DEMO",
       "/home/reader/demo.com"},
      {"an empty name", {"/home/reader/x"}, {}, "/usr/bin", "", std::nullopt},
      {"a directory matched as written", {}, {"/home/reader/pics"}, "/usr/bin", "PICS", "pics"},
      {"a directory is skipped by the path search",
       {"/opt/b/pics"},
       {"/opt/a/pics"},
       "/opt/a:/opt/b",
       "PICS",
       "/opt/b/pics"},
      {"a backslash separates directories",
       {"/home/reader/Sub/Tool"},
       {},
       std::nullopt,
       "SUB\\TOOL",
       "Sub/Tool"},
      {"an absolute name",
       {"/opt/Tools/show"},
       {},
       std::nullopt,
       "\\OPT\\TOOLS\\SHOW",
       "/opt/Tools/show"},
      {"a star is a character of the name, never a pattern",
       {"/home/reader/viewer", "/home/reader/view"},
       {},
       std::nullopt,
       "VIEW*",
       std::nullopt},
      {"a file whose name holds a star",
       {"/home/reader/viewer", "/home/reader/view*"},
       {},
       std::nullopt,
       "VIEW*",
       "view*"},
      {"a star in a directory part",
       {"/home/reader/pics/show"},
       {},
       std::nullopt,
       "P*\\SHOW",
       std::nullopt},
      {"a question mark matches no other character along PATH",
       {"/usr/bin/view"},
       {},
       "/usr/bin",
       "VIE?",
       std::nullopt},
      {"a question mark of the name found along PATH",
       {"/usr/bin/view", "/usr/bin/vie?"},
       {},
       "/usr/bin",
       "VIE?",
       "/usr/bin/vie?"},
      {"brackets are characters of the name",
       {"/home/reader/v1", "/home/reader/v[1]"},
       {},
       std::nullopt,
       "V[1]",
       "v[1]"},
      {"an empty PATH entry is the current directory, after the name itself",
       {"/home/reader/sub/demo.com"},
       {},
       ":/usr/bin",
       "SUB\\DEMO",
       "/home/reader/sub/demo.com"},
      {"a name ending in a dot gets no extension tries",
       {"/home/tools/demo"},
       {},
       "../tools/.",
       "DEMO.",
       std::nullopt},
      {"a relative PATH entry resolved",
       {"/home/tools/demo"},
       {},
       "../tools/.",
       "DEMO",
       "/home/tools/demo"},
      {"an entry ending in a slash",
       {"/opt/tools/demo"},
       {},
       "/opt/tools/",
       "DEMO",
       "/opt/tools/demo"},
      {"nothing anywhere", {"/usr/bin/other"}, {}, "/usr/bin", "VIEW", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new disk for each case, so that files and PATH from one case cannot satisfy the next.
    platform::HeadlessDisk disk;
    // The current directory of the search. It is made here because some cases put nothing in it,
    // yet relative names and PATH entries still start from it.
    disk.AddDirectory("/home/reader");
    for (const std::string& file : c.files) disk.AddFile(file);
    for (const std::string& directory : c.directories) disk.AddDirectory(directory);
    // An unset PATH and one with an empty entry are different cases: unset adds no directories,
    // while the empty entry in ":/usr/bin" stands for the current directory.
    if (c.path) disk.variables["PATH"] = *c.path;
    // The comparison minds the case of letters, so returning the upper-case name from the link
    // instead of the file's own spelling would fail here.
    EXPECT_EQ(launch::ResolveProgram(disk, c.program), c.found);
  }
}

}  // namespace
