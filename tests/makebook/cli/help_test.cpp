// The help of each command, drawn from the command table: every option that
// the command takes on one entry of its own, and no other.
#include "makebook/cli/help.h"

#include <gtest/gtest.h>

#include <string>

#include "makebook/cli/command_table.h"

namespace {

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

}  // namespace
