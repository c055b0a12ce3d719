// Lists and block quotes nested deeper than allowed are dissolved into the
// deepest allowed level before parsing; everything shallower stays as it
// is, byte for byte.
#include "makebook/formats/nesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using makebook::FlattenedNesting;

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Each text is flattened with a limit of 3. The first and the thematic break reach depth 3
// exactly, so the limit itself is still allowed.
TEST(NestingTest, WhatNestsNoDeeperStaysAsItIs) {
  const struct {
    const char* name;
    std::string markdown;
    size_t depth;
  } cases[] = {
      {"nested items", "- a\n  - b\n    - c\n", 3},
      {"siblings are no deeper", "- a\n- b\n- c\n", 1},
      {"quotes in quotes", "> > a\n> > b\n", 2},
      {"a quote in an item after a blank line", "- a\n\n  > b\n", 2},
      {"a lazy line keeps the depth", "> > a\nb\n", 2},
      {"a blank line ends a quote", "> a\n\n> b\n", 1},
      {"an ordered item with code after it", "1.      code\n   text\n", 1},
      {"indented code opens nothing", "    - not an item\n", 0},
      {"a thematic break is read as items: deeper, never shallower", "* * *\n", 3},
      {"tabs", "-\ta\n\t-\tb\n", 2},
      {"no line end at the end", "- a", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::Flattened flat = FlattenedNesting(c.markdown, 3);
    EXPECT_EQ(flat.text, c.markdown);
    // Lines count from 1, so 0 stands for a text in which no line was changed.
    EXPECT_EQ(flat.first_line, 0);
    EXPECT_EQ(flat.depth, c.depth);
  }
}

TEST(NestingTest, DeeperContainersGiveUpTheirMarkers) {
  std::string indented;   // an item a line, each one deeper
  std::string flattened;  // as it reads with three levels
  // Item d stands at depth d + 1. From d = 3 on, the marker goes and the text moves to six blanks,
  // the column where the text of the third item begins. The fourth line is thus the first one
  // changed.
  for (size_t d = 0; d < 6; ++d) {
    indented += Repeat("  ", d) + "- " + std::to_string(d) + "\n";
    flattened += d < 3 ? Repeat("  ", d) + "- " + std::to_string(d) + "\n"
                       : Repeat("  ", 3) + std::to_string(d) + "\n";
  }
  const struct {
    const char* name;
    std::string markdown;
    std::string text;
    int first_line;
  } cases[] = {
      {"markers on one line", "- - - - - x\n", "- - - x\n", 1},
      {"quotes on one line", ">>>>>> x\n>>>>>> y\n", ">>>x\n>>>y\n", 1},
      {"items by indentation", indented, flattened, 4},
      {"a later line that nests too deep", "text\n\n> > > > x\n", "text\n\n> > > x\n", 3},
      {"tabs before the markers become blanks", "- - -\t- x\n", "- - -   x\n", 1},
      {"a lazy line after a deep one stays", "- - - - x\ny\n", "- - - x\ny\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::Flattened flat = FlattenedNesting(c.markdown, 3);
    // In the tab case the third marker ends at column 5 and the tab reaches to column 8, so three
    // blanks take its place before the dropped marker.
    EXPECT_EQ(flat.text, c.text);
    EXPECT_EQ(flat.first_line, c.first_line);
  }
}

}  // namespace
