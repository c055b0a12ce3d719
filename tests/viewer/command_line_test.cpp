// The program's name in its messages, and which command lines ask for
// --help or --version.
#include "viewer/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "viewer/startup.h"

namespace {

using viewer::Introduction;

TEST(Introduction, ProgramNameIsTheLastPartOfTheCommand) {
  struct Case {
    const char* argv0;
    std::string name;
  };
  for (const Case& c :
       {Case{"/usr/local/bin/rich", "rich"}, Case{"./rich", "rich"}, Case{"rich", "rich"},
        Case{"books/my book", "my book"}, Case{"dir/", "viewer"}, Case{"", "viewer"},
        Case{nullptr, "viewer"}, Case{"./r\x1b]0;x\x07ich\x7f", "r?]0;x?ich?"}}) {
    SCOPED_TRACE(c.argv0 != nullptr ? c.argv0 : "(none)");
    EXPECT_EQ(viewer::ProgramName(c.argv0), c.name);
  }
}

TEST(Introduction, OnlyTheOneParameterAsks) {
  struct Case {
    std::vector<std::string> args;
    Introduction asked;
  };
  const Case cases[] = {
      {{"--help"}, Introduction::kHelp},
      {{"--version"}, Introduction::kVersion},
      {{}, Introduction::kNone},
      {{"--help", "3"}, Introduction::kNone},
      {{"3", "--version"}, Introduction::kNone},
      {{"-h"}, Introduction::kNone},
      {{"--HELP"}, Introduction::kNone},
      {{"--help="}, Introduction::kNone},
      {{"12"}, Introduction::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
    EXPECT_EQ(viewer::AskedToIntroduce(c.args), c.asked);
    // Whatever does not ask is left to the colour parameter's rule, unchanged.
    if (c.asked == Introduction::kNone && c.args.size() == 1 && c.args.front() != "12") {
      EXPECT_EQ(viewer::ReadColourParameter(c.args).kind, viewer::ColourChoice::Kind::kInvalid);
    }
  }
}

// The help says that anything but the one colour parameter is refused: a
// second parameter, whatever the first is, gives the usage.
TEST(Introduction, MoreThanOneParameterIsRefusedWithTheUsage) {
  const std::string usage =
      "rich: too many parameters\nusage: rich [COLOUR]\n       rich --help | --version\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool refused;
  };
  const Case cases[] = {
      {"no parameter", {}, false},
      {"a colour", {"3"}, false},
      {"a bad colour is the colour rule's", {"19"}, false},
      {"--help", {"--help"}, false},
      {"two colours", {"1", "2"}, true},
      {"--help and a colour", {"--help", "3"}, true},
      {"a colour and --version", {"3", "--version"}, true},
      {"two empty parameters", {"", ""}, true},
      {"three", {"1", "2", "3"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> refused = viewer::RefusedCommandLine(c.args, "rich");
    ASSERT_EQ(refused.has_value(), c.refused);
    if (c.refused) {
      EXPECT_EQ(*refused, usage);
    }
  }
  // The usage is the one --help begins with.
  EXPECT_EQ(viewer::HelpText("rich").rfind(usage.substr(usage.find('\n') + 1), 0), 0u);
}

TEST(Introduction, HelpAndVersionCarryTheName) {
  const std::string help = viewer::HelpText("rich");
  EXPECT_EQ(help.substr(0, help.find('\n', help.find('\n') + 1) + 1),
            "usage: rich [COLOUR]\n       rich --help | --version\n");
  EXPECT_EQ(help.find("viewer"), std::string::npos);
  EXPECT_EQ(viewer::VersionText("rich").rfind("rich ", 0), 0u);
}

// The help is read on an 80-column terminal, and it names every variable
// of the environment that changes what the program does.
TEST(Introduction, HelpFitsEightyColumnsAndNamesTheEnvironment) {
  const std::string help = viewer::HelpText("rich");
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    SCOPED_TRACE(line);
    EXPECT_LE(line.size(), 80u);
  }
  for (const char* variable :
       {"TERM", "LINES", "COLUMNS", "NO_COLOR", "COLORTERM", "BOOK_PALETTE", "BOOK_MOUSE", "LC_ALL",
        "LC_CTYPE", "LANG", "BOOK_PRINTER", "LPDEST", "PRINTER"}) {
    SCOPED_TRACE(variable);
    const std::string name = std::string(" ") + variable;
    EXPECT_TRUE(help.find(name + " ") != std::string::npos ||
                help.find(name + ",") != std::string::npos);
  }
}

}  // namespace
