// The help's pointer to the description of the book source format: the
// installed copy for a makebook that runs where it is installed, the file of
// the source tree for one that runs from a build.
#include "makebook/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_helpers.h"

namespace {

namespace fs = std::filesystem;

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
