// What the screen will not show, told while compiling: text lines wider than
// the 80 columns (and a fragment cut at column 80), a "~" inside a word; and
// the typographic characters that code page 437 lacks, with --transliterate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "makebook/source/utf8.h"
#include "manuscript/line_decoding.h"
#include "test_helpers.h"

namespace {

using makebook_test::CompileMessages;

std::string X(size_t n) {
  return std::string(n, 'x');
}

// The cases sit on both sides of the edge. Margin 5 plus 76 letters makes 81 columns, and ten tabs
// make exactly 80. 40 letters, " ~ " and 38 letters are 81 characters, but the mark takes no
// column, so 80 remain. The "é" line is 81 columns although it has 82 bytes in UTF-8. In the last
// case " the " starts at column 78 and ends at 82.
TEST(WarningsTest, TextLinesWiderThanTheScreen) {
  // The shared tail of the message; each case puts "book:" and the number of the source line in
  // front.
  const std::string wide =
      ": warning: the line is 81 columns wide on screen (the margin included); what passes "
      "column 80 needs sideways scrolling";
  const struct {
    const char* name;
    std::string source;
    std::vector<std::string> messages;
  } cases[] = {
      {"80 columns", X(80) + "\n", {}},
      {"81 columns", "a\n" + X(81) + "\n", {"book:2" + wide}},
      {"the margin counts", ".margin 5\n" + X(76) + "\n", {"book:2" + wide}},
      {"a tab is eight",
       std::string(10, '\t') + "\n" + std::string(10, '\t') + "x\n",
       {"book:2" + wide}},
      {"emphasis codes take no column", "{b}" + X(40) + "{/b}{u}" + X(40) + "{/u}\n", {}},
      {"page-break marks take no column", X(40) + " ~ " + X(38) + "\n", {}},
      {"a screen-only prefix is hidden", "-C-" + X(80) + "\n", {}},
      {"a link prefix is hidden", "[X:prog.exe arguments]" + X(80) + "\n", {}},
      {"a link prefix and one more", "[X:p]" + X(81) + "\n", {"book:1" + wide}},
      {"a raw line", "é" + X(80) + "\n", {"book:1" + wide}},
      {"a drawing line is not text", ".draw 200*=\n", {}},
      {"a fragment across column 80",
       X(77) + " the end\n",
       {"book:1: warning: the line is 85 columns wide on screen (the margin included); what "
        "passes column 80 needs sideways scrolling, and the fragment \" the \" that crosses "
        "column 80 is not drawn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole list is compared, so an extra message fails a case just as a missing one does.
    EXPECT_EQ(CompileMessages(c.source), c.messages);
  }
}

// ".wide" says that the next line passes the edge on purpose: that line, and
// only that one, is not warned about.
TEST(WarningsTest, WideMarksTheNextLineAsMeantToPassTheEdge) {
  const std::string wide =
      ": warning: the line is 81 columns wide on screen (the margin included); what passes "
      "column 80 needs sideways scrolling";
  const struct {
    const char* name;
    std::string source;
    std::vector<std::string> messages;
  } cases[] = {
      {"before the wide line", ".wide\n" + X(81) + "\n", {}},
      {"blanks after it", ".wide \t\n" + X(81) + "\n", {}},
      {"a comment between", ".wide\n.# why\n" + X(81) + "\n", {}},
      {"a section between", ".wide\n.section One\n" + X(81) + "\n", {}},
      {"one line only", ".wide\n" + X(81) + "\n" + X(81) + "\n", {"book:3" + wide}},
      {"used up by a narrow line", ".wide\nshort\n" + X(81) + "\n", {"book:3" + wide}},
      {"used up by a drawing line", ".wide\n.draw 3*=\n" + X(81) + "\n", {"book:3" + wide}},
      {"at the end of the source", X(81) + "\n.wide\n", {"book:1" + wide}},
      {"an argument",
       ".wide 2\n" + X(81) + "\n",
       {"book:1:7: error: .wide takes no argument; it stands alone before the line that passes "
        "column 80",
        "book:2" + wide}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompileMessages(c.source), c.messages);
  }
  // The line is stored as it stands: ".wide" changes nothing in the book.
  EXPECT_EQ(makebook_test::StoredLines(".wide\n" + X(81) + "\n"),
            makebook_test::StoredLines(X(81) + "\n"));
}

// The column in a message counts characters of the source, markup included: in "{b}x{/b}~{i}y" the
// tilde is the ninth character though only one letter shows before it. What counts as a neighbour
// is what the screen shows, so emphasis codes are looked through, while a form feed separates like
// a blank. A line is reported once, at its first such tilde: "a~b~c" gives column 2 only.
TEST(WarningsTest, TildeInsideAWordIsAPageBreakMark) {
  const std::string hidden =
      ": warning: \"~\" is the page-break mark: the screen does not show it, here between other "
      "characters either (a page break is a \"~\" on its own)";
  const struct {
    const char* name;
    std::string source;
    std::vector<std::string> messages;
  } cases[] = {
      {"alone on a line", "~\n", {}},
      {"between blanks", "a ~ b\n", {}},
      {"at the start of a path", "~/books\n", {"book:1:1" + hidden}},
      {"inside a command", "cd ~/books\n", {"book:1:4" + hidden}},
      {"before a number", "about ~5\n", {"book:1:7" + hidden}},
      {"at the end of a word", "x~\n", {"book:1:2" + hidden}},
      {"one warning a line", "a~b~c\n\n~x\n", {"book:1:2" + hidden, "book:3:1" + hidden}},
      {"titles hold a plain tilde", ".title a~b\nx\n", {}},
      {"inline forms show nothing", "a {u}~{/u} b\n", {}},
      {"a brace shows", "{{~\n", {"book:1:3" + hidden}},
      {"emphasis inside the word", "{b}x{/b}~{i}y\n", {"book:1:9" + hidden}},
      {"a form feed is a blank", "a {ff}~{ff} b\n", {}},
      {"a link's program text is read, not shown", "[X:~/bin/show a~b]see\n", {}},
      {"a link's shown text", "[X:show]see ~/x\n", {"book:1:13" + hidden}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompileMessages(c.source), c.messages);
  }
}

// Without the option such a character is an error, and the wording has three forms: write a
// replacement, leave it out, or no advice at all. Columns count characters and not bytes: the
// closing quote after "say", a blank, the opening quote and "hi" is at column 8, though it starts
// at byte 11.
TEST(WarningsTest, TypographicCharactersNameTheirReplacement) {
  const struct {
    const char* name;
    std::string source;
    std::vector<std::string> messages;
  } cases[] = {
      {"curly quotes",
       "say \u201Chi\u201D\n",
       {"book:1:5: error: \"\u201C\" (U+201C) has no code in code page 437; write '\"' instead "
        "(--transliterate does it)",
        "book:1:8: error: \"\u201D\" (U+201D) has no code in code page 437; write '\"' instead "
        "(--transliterate does it)"}},
      {"a dash in a title",
       ".title a \u2013 b\nx\n",
       {"book:1:10: error: \"\u2013\" (U+2013) has no code in code page 437; write \"-\" instead "
        "(--transliterate does it)"}},
      {"a soft hyphen",
       "a\u00ADb\n",
       {"book:1:2: error: \"\u00AD\" (U+00AD) has no code in code page 437; leave it out instead "
        "(--transliterate does it)"}},
      {"no obvious replacement, five digits",
       "smile \U0001F600\n",
       {"book:1:7: error: \"\U0001F600\" (U+1F600) has no code in code page 437"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompileMessages(c.source), c.messages);
  }
}

TEST(WarningsTest, TransliterateReplacesWithOneWarningPerCharacter) {
  const std::string source =
      ".title \u201CNotes\u201D\n"
      "\u201CQuoted\u201D \u2014 and \u201Cagain\u201D\u2026 5\u00A0\u20AC\n"
      "soft\u00ADhyphen\n";
  const makebook::Compilation compiled = makebook::CompileBook(source, {.transliterate = true});
  // With the option the findings are warnings, so a block must come out; the checks below read
  // from it.
  ASSERT_FALSE(compiled.block.empty());
  EXPECT_EQ(
      makebook_test::Messages(compiled.diagnostics),
      (std::vector<std::string>{
          "book:1:8: warning: \"\u201C\" (U+201C) has no code in code page 437; it is "
          "written as '\"'",
          "book:1:14: warning: \"\u201D\" (U+201D) has no code in code page 437; it is "
          "written as '\"'",
          "book:2:10: warning: \"\u2014\" (U+2014) has no code in code page 437; it is "
          "written as \"-\"",
          "book:2:23: warning: \"\u2026\" (U+2026) has no code in code page 437; it is "
          "written as \"...\"",
          "book:2:27: warning: \"\u20AC\" (U+20AC) has no code in code page 437; it is "
          "written as \"EUR\"",
          "book:3:5: warning: \"\u00AD\" (U+00AD) has no code in code page 437; it is left out"}));
  // The messages only claim a replacement; reading the finished block back shows that it reached
  // the title and the text.
  manuscript::Manuscript m = manuscript::Open(compiled.block);
  EXPECT_EQ(manuscript::RunningTitle(m), "\"Notes\"");
  EXPECT_EQ(makebook::Cp437ToUtf8(manuscript::LineText(m, 1, false)),
            "\"Quoted\" - and \"again\"... 5\u00A0EUR");
  // The soft hyphen leaves no blank behind. The rest is ASCII, so no conversion is needed to
  // compare it.
  EXPECT_EQ(manuscript::LineText(m, 2, false), "softhyphen");
}

}  // namespace
