// Lines of more "|" than a table of a book has columns: the pipes after the
// last column read as text; everything else stays as it is.
#include "makebook/formats/wide_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WideRowsTest, PipesAfterTheLastColumnReadAsText) {
  const struct {
    const char* name;
    std::string markdown;
    std::string text;
    int first_line;
  } cases[] = {
      {"a row of three columns stays", "|a|b|c|\n|-|-|-|\n", "|a|b|c|\n|-|-|-|\n", 0},
      {"a row of five", "x\n|a|b|c|d|e|\n", "x\n|a|b|c|d\\|e\\|\n", 2},
      {"escaped pipes split no cells", "a\\|b\\|c\\|d|e|f|g\n", "a\\|b\\|c\\|d|e|f|g\n", 0},
      {"fenced code stays", "```\n|||||||\n```\n||||||\n", "```\n|||||||\n```\n||||\\|\\|\n", 4},
      {"a longer fence closes only with as many", "````\n```\n|||||\n````\n",
       "````\n```\n|||||\n````\n", 0},
      {"no line end at the end", "|||||", "||||\\|", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::NarrowedRows narrowed = makebook::NarrowedTableRows(c.markdown, 3);
    EXPECT_EQ(narrowed.text, c.text);
    EXPECT_EQ(narrowed.first_line, c.first_line);
  }
}

}  // namespace
