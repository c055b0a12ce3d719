// The help of each command, drawn from the command table: every option that
// the command takes on one entry of its own, and no other; and the help's
// pointer to the description of the book source format: the installed copy
// for a makebook that runs where it is installed, the file of the source tree
// for one that runs from a build.
#include "makebook/cli/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "makebook/cli/command_table.h"
#include "test_helpers.h"

namespace {

namespace fs = std::filesystem;

// The entries of a help that start with option: lines "  NAME" followed by
// a blank, or by nothing when the text stands on the next line.
int Entries(const std::string& help, std::string_view option) {
  int count = 0;
  const std::string start = "\n  " + std::string(option);
  for (size_t at = help.find(start); at != std::string::npos; at = help.find(start, at + 1)) {
    const size_t after = at + start.size();
    if (after < help.size() && (help[after] == ' ' || help[after] == '\n')) ++count;
  }
  return count;
}

TEST(HelpTest, EachOptionThatACommandTakesHasOneEntry) {
  for (const makebook::CommandRow& command : makebook::CommandRows()) {
    const std::string help = makebook::CommandHelp(command.name);
    ASSERT_FALSE(help.empty()) << command.name;
    for (const makebook::OptionRow& option : makebook::OptionRows()) {
      SCOPED_TRACE(std::string(command.name) + " " + std::string(option.name));
      EXPECT_EQ(Entries(help, option.name), makebook::Takes(command, option.option) ? 1 : 0)
          << help;
    }
  }
  EXPECT_EQ(makebook::CommandHelp("frobnicate"), "");
}

TEST(HelpTest, TheGeneralHelpHasOneEntryForEachOptionAndCommand) {
  const std::string help = makebook::GeneralHelp();
  EXPECT_TRUE(help.starts_with(makebook::Usage()));
  for (const makebook::OptionRow& option : makebook::OptionRows()) {
    EXPECT_EQ(Entries(help, option.name), 1) << option.name;
  }
  for (const makebook::CommandRow& command : makebook::CommandRows()) {
    EXPECT_EQ(Entries(help, command.name), 1) << command.name;
    EXPECT_NE(makebook::Usage().find("makebook " + std::string(command.synopsis) + "\n"),
              std::string::npos)
        << command.name;
  }
}

TEST(BookFormatDocumentTest, InstalledOnlyWhenRunningFromTheInstalledFolder) {
  makebook_test::TempDir dir;
  const std::string bindir = dir / "prefix/bin";
  const std::string docdir = dir / "prefix/share/doc/bookviewer";
  fs::create_directories(bindir);
  fs::create_directories(dir / "build");
  fs::create_directory_symlink(bindir, dir / "linked-bin");
  const std::string installed = docdir + "/book-format.md";
  const std::string source_tree = "docs/book-format.md";
  const struct {
    const char* name;
    std::string program;
    std::string bindir;
    std::string expected;
  } cases[] = {
      {"in the folder it is installed in", bindir + "/makebook", bindir, installed},
      {"a path through ..", dir / "prefix/bin/../bin/makebook", bindir, installed},
      {"a linked folder", dir / "linked-bin/makebook", bindir, installed},
      {"the folder given with a slash at its end", bindir + "/makebook", bindir + "/", installed},
      {"in a build folder", dir / "build/makebook", bindir, source_tree},
      {"in the folder above", dir / "prefix/makebook", bindir, source_tree},
      {"its own path unknown", "", bindir, source_tree},
      {"the installed folder missing", dir / "build/makebook", dir / "missing", source_tree},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(makebook::BookFormatDocument(c.program, c.bindir, docdir), c.expected);
  }
}

}  // namespace
