// Markdown into a book source: the layout of every construct against a
// reviewed source, the limits and messages at Markdown lines, characters
// that code page 437 lacks, and the line breaking and tables underneath.
#include "makebook/formats/markdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codepage/unicode.h"
#include "makebook/formats/text_cells.h"
#include "makebook/formats/unicode_text.h"
#include "makebook/source/transliterate.h"
#include "makebook/source/utf8.h"
#include "test_helpers.h"

namespace {

using makebook::Cells;
using makebook::CompileMarkdown;
using makebook::ConvertMarkdown;
using makebook::MarkdownOptions;
using makebook_test::Messages;
using makebook_test::ReadText;
using makebook_test::SourcePath;

std::string Fixture(const std::string& name) {
  return ReadText(SourcePath("tests/makebook/markdown/" + name));
}

std::vector<std::string> ConvertMessages(const std::string& markdown,
                                         const MarkdownOptions& options = {}) {
  // The whole way is taken, from Markdown through the source to the block, so the messages hold
  // those about the Markdown and those about the book's limits, both at Markdown positions.
  return Messages(CompileMarkdown(markdown, options).compilation.diagnostics);
}

// The book source lines of a Markdown text, the leading comment and settings left out.
std::vector<std::string> TextLines(const std::string& markdown,
                                   const MarkdownOptions& options = {}) {
  // Lines of .section, .info and .draw are kept, so the cases list them among the text. A text
  // line that begins with a dot is safe from the filter, because the source doubles its dot:
  // "..title x" does not start with ".title".
  std::vector<std::string> out;
  const std::string source = ConvertMarkdown(markdown, options).source;
  size_t at = 0;
  while (at < source.size()) {
    const size_t end = source.find('\n', at);
    const std::string line = source.substr(at, end - at);
    // The source must end in a newline. Without one, find gives npos for the last line, and npos +
    // 1 wraps to 0, which would start the loop again from the top.
    at = end + 1;
    const bool setting = line.starts_with(".#") || line.starts_with(".title") ||
                         line.starts_with(".menu-title") || line.starts_with(".margin");
    if (!setting) out.push_back(line);
  }
  return out;
}

TEST(MarkdownTest, FixturesGiveTheirReviewedSource) {
  const struct {
    const char* markdown;
    const char* source;
    std::vector<std::string> messages;
  } cases[] = {
      {"every_construct.md", "every_construct.book", {}},
      {"wide_table.md", "wide_table.book", {}},
      {"anchors.md",
       "anchors.book",
       {"book:4:40: warning: the link to \"#weather\" names no heading of the book; its text "
        "stays, without a note"}},
      {"footnotes.md", "footnotes.book", {}},
      {"alerts.md", "alerts.book", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markdown);
    // The default options carry no file name, so a title in the expected source comes from the
    // Markdown itself.
    const makebook::MarkdownCompilation built = CompileMarkdown(Fixture(c.markdown), {});
    EXPECT_EQ(built.source, Fixture(c.source));
    EXPECT_EQ(Messages(built.compilation.diagnostics), c.messages);
    // Building the source gives the same image.
    const std::vector<uint8_t> from_source = makebook::CompileBook(built.source).block;
    // Two empty blocks would compare equal, so the block built from the source must first be shown
    // to hold something.
    ASSERT_FALSE(from_source.empty());
    EXPECT_EQ(built.compilation.block, from_source);
  }
}

TEST(MarkdownTest, EveryLineFitsTheScreen) {
  // The default width is 78 columns. A margin is taken off that width, so a margin of 8 leaves 78
  // - 8 = 70 for the text, and .width = 50 replaces the default.
  const struct {
    const char* name;
    std::string markdown;
    MarkdownOptions options;
    size_t width;
  } cases[] = {
      {"every construct", Fixture("every_construct.md"), {}, 78},
      {"wide table", Fixture("wide_table.md"), {}, 78},
      {"wide table at 50", Fixture("wide_table.md"), {.width = 50}, 50},
      {"margin 8",
       "---\nmargin: 8\n---\n" + std::string(40, 'x') + std::string(200, ' ') + "y\n" +
           Fixture("wide_table.md").substr(12),
       {},
       70},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::MarkdownCompilation built = CompileMarkdown(c.markdown, c.options);
    ASSERT_FALSE(built.compilation.block.empty()) << Messages(built.compilation.diagnostics)[0];
    // The lines are measured in the parsed source and not in its text, where {b} takes three
    // characters and a box character three bytes. In a stored line each is one byte.
    const makebook::Book book = makebook::ParseBook(built.source).book;
    for (const makebook::StoredLine& line : book.lines) {
      size_t shown = 0;
      // An emphasis code takes a byte but no column, so it is not counted. The cast matters where
      // char is signed: a code from 0x80 on would otherwise be negative.
      for (char ch : line.text) shown += !manuscript::IsEmphasisCode(static_cast<uint8_t>(ch));
      EXPECT_LE(shown, c.width) << makebook::Cp437ToUtf8(line.text);
    }
  }
}

// A code line goes on under itself where it would pass what the book shows
// of a line; every character is kept, in order.
TEST(MarkdownTest, LongCodeLinesGoOnUnderThemselves) {
  // The 253 characters and the two blanks of the indent make 255, the most the book shows of a
  // line. In a quote the bar and its blank take two more, so 251 fit and two a are left for the
  // next line. With four blanks at the cut the line ends after the 250 a, and the blanks go down
  // with the b, since blanks at a line's end would not be seen.
  const std::string a253(253, 'a');
  const struct {
    const char* name;
    std::string markdown;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits", "```\n" + a253 + "\n```\n", {"  " + a253}},
      {"one over", "```\n" + a253 + "b\n```\n", {"  " + a253, "  b"}},
      {"blanks at the cut begin the next piece",
       "```\n" + std::string(250, 'a') + "    b\n```\n",
       {"  " + std::string(250, 'a'), "      b"}},
      {"in a quote, less room",
       "> ```\n> " + a253 + "\n> ```\n",
       {"│   " + std::string(251, 'a'), "│   aa"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextLines(c.markdown), c.lines);
    // The text after << is evaluated only when the check fails, so [0] is not read from an empty
    // list.
    EXPECT_TRUE(ConvertMessages(c.markdown).empty()) << ConvertMessages(c.markdown)[0];
  }
}

// A block between two "---" lines is front matter only when it reads as
// settings; otherwise it is Markdown, thematic breaks and all.
TEST(MarkdownTest, FrontMatterOnlyWhenItReadsAsSettings) {
  // The rule is as wide as the default width. It stands in the cases where the opening "---" is
  // read as a thematic break, and its absence in the others shows that the block was taken as
  // front matter.
  const std::string rule = ".draw 78*─";
  // In "---", "Foo", "---", "Bar" the first line is a break and the third underlines Foo as a
  // heading, so no second rule appears. With nothing between the two lines both are breaks. In the
  // last case the keys are no settings: they become a table, placed after the heading, which still
  // gives the title "Head".
  const struct {
    const char* name;
    std::string markdown;
    std::string title;
    std::vector<std::string> lines;
  } cases[] = {
      {"settings", "---\ntitle: Set\n---\ntext\n", "Set", {"text"}},
      {"settings with comments, blank lines and list items",
       "---\n# made by hand\ntitle: Set\n\ninfo:\n  - one\n---\ntext\n",
       "Set",
       {".info one", "text"}},
      {"a setext heading after a thematic break",
       "---\nFoo\n---\nBar\n",
       "",
       {rule, "", "{b}Foo{/b}", "Bar"}},
      {"a line that is no setting",
       "---\ntitle: Set\nand more\n---\ntext\n",
       "",
       {rule, "", "{b}title: Set and more{/b}", "text"}},
      {"list items without a key", "---\n- [x] a\n---\n", "", {rule, "", "[x] a", "", rule}},
      {"nothing between the lines", "---\n---\ntext\n", "", {rule, "", rule, "", "text"}},
      {"other settings are a table at the start, after the title's heading",
       "---\nauthor: Ann\ntags: [a, b]\n---\n# Head\n\ntext\n",
       "Head",
       {"{b}Head{/b}", "", "┌────────┬──────┐", "│ {b}author{/b} │ {b}tags{/b} │",
        "├────────┼──────┤", "│ Ann    │ a, b │", "└────────┴──────┘", "", "text"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::MarkdownCompilation built = CompileMarkdown(c.markdown, {});
    ASSERT_FALSE(built.compilation.block.empty()) << Messages(built.compilation.diagnostics)[0];
    // The title is read from the parsed book, because TextLines drops the ".title" line. An empty
    // string stands for a book without one.
    EXPECT_EQ(makebook::ParseBook(built.source).book.running_title, c.title);
    EXPECT_EQ(TextLines(c.markdown), c.lines);
  }
}

// A Markdown text of an introduction, then 56 level-2 headings.
std::string FullMenu() {
  std::string out = "An introduction.\n\n";
  for (int i = 1; i <= 56; ++i) out += "## P" + std::to_string(i) + "\n\nx\n\n";
  return out;
}

// Each section as "name@first line": every line of the book is in a
// section, from line 1 on, and the title comes from the front matter, a
// heading that stands for the whole document, or the file's name.
TEST(MarkdownTest, TitleAndSections) {
  // The line numbers are those of stored lines. In the first case they are Guide, blank, A, blank,
  // x, blank, B: A starts at 1, as the title's line belongs to the first section, and B at 7. With
  // "Badges." and a blank line after the title, that text is a section of its own, A moves to 5
  // and B to 9.
  const struct {
    const char* name;
    std::string markdown;
    MarkdownOptions options;
    std::vector<std::string> sections;
    std::string title;
  } cases[] = {
      {"a leading level-1 heading is the title, and its line is in the first section",
       "# Guide\n\n## A\n\nx\n\n## B\n\ny\n",
       {},
       {"A@1", "B@7"},
       "Guide"},
      {"text before the first heading is a section named after the title",
       "# Guide\n\nBadges.\n\n## A\n\nx\n\n## B\n\ny\n",
       {},
       {"Guide@1", "A@5", "B@9"},
       "Guide"},
      {"a level-1 heading later is no title: the file's name is",
       "Intro.\n\n# Guide\n\n## A\n\nx\n\n## B\n\ny\n",
       {.name = "notes"},
       {"Introduction@1", "A@5", "B@9"},
       "notes"},
      {"without a file's name there is no title",
       "Intro.\n\n## A\n\nx\n\n## B\n\ny\n",
       {},
       {"Introduction@1", "A@3", "B@7"},
       ""},
      {"a changelog keeps every top heading as a section",
       "# Unreleased\n\n## Features\n\n- a\n\n# 1.0.1\n\n## Bugfixes\n\n- b\n",
       {.name = "fd-CHANGELOG"},
       {"Unreleased@1", "1.0.1@6"},
       "fd-CHANGELOG"},
      {"a first heading of a deeper level that stands for the whole",
       "## User Guide\n\nAn introduction.\n\n### A\n\nx\n\n### B\n\ny\n",
       {.name = "guide"},
       {"User Guide@1", "A@5", "B@9"},
       "User Guide"},
      {"a first heading with one above it later is no title",
       "## Preface\n\nx\n\n# One\n\ny\n\n# Two\n\nz\n",
       {.name = "book"},
       {"Introduction@1", "One@4", "Two@8"},
       "book"},
      {"a level that occurs once makes no sections",
       "# T\n\n## Only\n\n### a\n\nx\n\n### b\n\ny\n",
       {},
       {"T@1", "a@5", "b@9"},
       "T"},
      {"no repeated level, no sections", "# T\n\n## One\n\nx\n", {}, {}, "T"},
      {"--sections-level picks the level",
       "# T\n\n## A\n\n### a\n\nx\n\n## B\n\ny\n",
       {.sections_level = 3},
       {"T@1", "a@5"},
       "T"},
      {"the front matter title wins",
       "---\ntitle: Set\n---\n# Heading\n\n# Two\n\nx\n",
       {.name = "file"},
       {"Heading@1", "Two@3"},
       "Set"},
      {"the front matter title names the text before the first section",
       "---\ntitle: Set\n---\nIntro.\n\n# A\n\nx\n\n# B\n\ny\n",
       {},
       {"Set@1", "A@3", "B@7"},
       "Set"},
      {"a menu without room for the introduction gives it to the first section",
       FullMenu(),
       {.name = "full"},
       {"P1@1", "P2@7"},
       "full"},
      {"a thematic break, then setext headings",
       "---\nFoo\n---\nBar\n---\nBaz\n",
       {},
       {"Introduction@1", "Foo@3", "Bar@5"},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::MarkdownCompilation built = CompileMarkdown(c.markdown, c.options);
    ASSERT_FALSE(built.compilation.block.empty()) << built.source;
    const makebook::Book book = makebook::ParseBook(built.source).book;
    std::vector<std::string> sections;
    for (const auto& s : book.sections) {
      // first_line counts from 0, while the cases count from 1.
      sections.push_back(s.name.text + "@" + std::to_string(s.first_line + 1));
    }
    // The list is cut to the number of sections a case names, so that a long book can be checked
    // by its first ones: the full menu has 56 and lists two.
    if (sections.size() > c.sections.size()) sections.resize(c.sections.size());
    EXPECT_EQ(sections, c.sections);
    EXPECT_EQ(book.running_title, c.title);
    // In these cases a title appears twice, as the running title and as the one menu title. The
    // count is asserted before the first entry is read.
    if (!c.title.empty()) {
      ASSERT_EQ(book.menu_titles.size(), 1u);
      EXPECT_EQ(book.menu_titles[0].text, c.title);
    }
  }
}

// Every heading, a section's or a deeper one, has a blank line before it,
// unless it is the book's first line.
TEST(MarkdownTest, EveryHeadingFollowsABlankLine) {
  // The blank line before a section's heading comes before ".section", so it belongs to the
  // section that ends there, after the notes of its links. A section's heading also gets a blank
  // line after it, even where the Markdown has none, as with B and y; a deeper heading does not,
  // as with b and text. A code block that already ends in a blank line gets no second one.
  const struct {
    const char* name;
    std::string markdown;
    std::vector<std::string> lines;
  } cases[] = {
      {"a section after a paragraph",
       "# T\n\n## A\n\nx\n## B\ny\n",
       {".section A", "{b}T{/b}", "", "{b}A{/b}", "", "x", "", ".section B", "{b}B{/b}", "", "y"}},
      {"a section after the notes of links",
       "## A\n\n[x](u)\n\n## B\n\ny\n",
       {".section A", "{b}A{/b}", "", "{u}x{/u}[1]", "", "[1] u", "", ".section B", "{b}B{/b}", "",
        "y"}},
      {"a deeper heading right after a heading",
       "### a\n#### b\ntext\n",
       {"{b}a{/b}", "", "{b}b{/b}", "text"}},
      {"a heading in a quote", "> a\n> # b\n", {"│ a", "│", "│ {b}b{/b}"}},
      {"a heading after a code block ending in a blank line",
       "```\nx\n\n```\n### h\n",
       {"  x", "", "{b}h{/b}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextLines(c.markdown), c.lines);
  }
}

// Sections of a given count, the last heading given a name of its own.
std::string SectionsNamed(int count, const std::string& last) {
  std::string out;
  for (int i = 1; i < count; ++i) out += "## P" + std::to_string(i) + "\n\nx\n\n";
  return out + "## " + last + "\n\nx\n";
}

// A title or heading too long for its place stays whole as the bold line;
// the running title and the menu name are shortened at a word, with one
// warning naming the line.
TEST(MarkdownTest, LongTitlesAndNamesAreShortenedAtAWord) {
  // The name has 48 characters. Cut at a word it gives "Installing the program on a", 27
  // characters, within the 30 of the running title, as "computer" would make it 36. Within the 40
  // of a menu title it goes on to "computer of", 39 characters.
  const std::string long_name = "Installing the program on a computer of your own";  // 48
  // The room for a section name depends on the number of sections: 40 characters up to 16
  // sections, 38 at 17, where the menu has two columns, and 22 at 33, where it has three. The
  // cases at 16 and 17 stand on both sides of the first change, so a shift of it by one fails
  // here.
  const struct {
    const char* name;
    std::string markdown;
    std::string title;
    std::string menu_title;
    std::string last_section;
    std::vector<std::string> messages;
  } cases[] = {
      {"a title over 30",
       "\n# A title of thirty-three letters\n",
       "A title of thirty-three",
       "A title of thirty-three letters",
       "",
       {"book:2: warning: the title is 31 characters long, more than the 30 of the running title: "
        "it is shortened to \"A title of thirty-three\""}},
      {"a title over 40 also shortens the menu title",
       "# " + long_name + "\n\ntext\n",
       "Installing the program on a",
       "Installing the program on a computer of",
       "",
       {"book:1: warning: the title is 48 characters long, more than the 30 of the running title: "
        "it is shortened to \"Installing the program on a\"",
        "book:1: warning: the title is 48 characters long, more than the 40 of a menu title: it is "
        "shortened to \"Installing the program on a computer of\""}},
      {"one word too long is cut within it",
       "# T\n\n## A\n\nx\n\n## " + std::string(41, 'n') + "\n\ny\n",
       "T",
       "T",
       std::string(40, 'n'),
       {"book:7: warning: the heading is 41 characters long, more than the 40 a menu of 2 "
        "sections shows: it is shortened to \"" +
        std::string(40, 'n') + "\""}},
      {"two columns show 38",
       SectionsNamed(17, "Two columns of names: a name of 39 chars"),
       "",
       "",
       "Two columns of names: a name of 39",
       {"book:65: warning: the heading is 40 characters long, more than the 38 a menu of 17 "
        "sections shows: it is shortened to \"Two columns of names: a name of 39\""}},
      {"sixteen sections show 40",
       SectionsNamed(16, "One column of names shows forty letters"),
       "",
       "",
       "One column of names shows forty letters",
       {}},
      {"three columns show 22",
       SectionsNamed(33, "Three columns, 22 each"),
       "",
       "",
       "Three columns, 22 each",
       {}},
      {"three columns cut a longer name",
       SectionsNamed(33, "Three columns of names, 22 each"),
       "",
       "",
       "Three columns of names",
       {"book:129: warning: the heading is 31 characters long, more than the 22 a menu of 33 "
        "sections shows: it is shortened to \"Three columns of names\""}},
      {"many long names are one warning",
       "## " + long_name + " 1\n\nx\n\n## " + long_name + " 2\n\nx\n\n## " + long_name + " 3\n",
       "",
       "",
       "Installing the program on a computer of",
       {"book:1: warning: 3 section names are longer than the 40 a menu of 3 sections shows: each "
        "is shortened at a word, the first here to \"Installing the program on a computer of\"; "
        "--verbose names every one"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::MarkdownCompilation built = CompileMarkdown(c.markdown, {});
    EXPECT_EQ(Messages(built.compilation.diagnostics), c.messages);
    ASSERT_FALSE(built.compilation.block.empty()) << built.source;
    const makebook::Book book = makebook::ParseBook(built.source).book;
    EXPECT_EQ(book.running_title, c.title);
    // An empty menu title or last section in a case means that it is not checked. The running
    // title is compared in each case, empty or not.
    if (!c.menu_title.empty()) {
      ASSERT_EQ(book.menu_titles.size(), 1u);
      EXPECT_EQ(book.menu_titles[0].text, c.menu_title);
    }
    if (!c.last_section.empty()) {
      ASSERT_FALSE(book.sections.empty());
      EXPECT_EQ(book.sections.back().name.text, c.last_section);
    }
    // The bold line holds the whole heading.
    const std::string heading = c.markdown.substr(c.markdown.rfind("# ") + 2);
    // The text searched for is what follows the last "# " of the Markdown, up to its line end.
    // This finds a heading of any level, because the marks of a deeper one end in "# " too.
    EXPECT_NE(built.source.find("{b}" + heading.substr(0, heading.find('\n')) + "{/b}\n"),
              std::string::npos);
  }
}

TEST(MarkdownTest, FrontMatterLists) {
  // A comma divides values only inside brackets and outside quotes: [One, Two] is two titles,
  // while One, more without brackets is one. No case has more than three titles, the limit of a
  // book.
  const struct {
    const char* name;
    std::string front_matter;
    std::vector<std::string> menu_titles;
  } cases[] = {
      {"a list in brackets", "menu-title: [One, Two]", {"One", "Two"}},
      {"quotes keep a comma",
       "menu-title: [\"One, more\", 'Two, too', Three]",
       {"One, more", "Two, too", "Three"}},
      {"item lines", "menu-title:\n  - \"One, more\"\n  - Two", {"One, more", "Two"}},
      {"one value", "menu-title: One, more", {"One, more"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::MarkdownCompilation built =
        CompileMarkdown("---\n" + c.front_matter + "\n---\ntext\n", {});
    ASSERT_FALSE(built.compilation.block.empty()) << built.source;
    std::vector<std::string> titles;
    for (const auto& t : makebook::ParseBook(built.source).book.menu_titles) {
      titles.push_back(t.text);
    }
    EXPECT_EQ(titles, c.menu_titles);
  }
}

// Three level-1 headings (so none is the title), one of level 3, then 57 of
// level 2 from line 9 on, the 57th at line 121.
// A table of a header row and two rows of so many columns of "a".
std::string WideTable(int columns) {
  // A row has 1 + 4 * columns characters, and so has the rule below it. For 70 columns that is
  // 281, so the first two lines with their line ends take 2 * 282 = 564 characters, the length at
  // which one case cuts the table to its header.
  std::string row = "|";
  std::string rule = "|";
  for (int k = 0; k < columns; ++k) {
    row += " a |";
    rule += "---|";
  }
  return row + "\n" + rule + "\n" + row + "\n" + row + "\n";
}

// Each name of a part followed by a word of so many letters.
std::string ManySections(size_t word = 0) {
  // Three headings of level 1 and one of level 3 are what the error offers as other levels to
  // take. With a word of 40 letters a name such as "Part 1" and its word has 47 characters and
  // would bring a warning about its length, but the error about the number of sections stands
  // alone.
  std::string out = "# Title\n\n# One\n\n### Deep\n\n# Two\n\n";
  for (int i = 1; i <= 57; ++i) {
    out += "## Part " + std::to_string(i) + (word > 0 ? " " + std::string(word, 'x') : "") + "\n\n";
  }
  return out;
}

TEST(MarkdownTest, ErrorsNameTheMarkdownLine) {
  const std::string unseen =
      "the page-break mark, which the screen does not show and files leave out (printing begins "
      "a new page there)";
  // The message begins at the colon, so that each case puts its own "book:LINE" in front.
  const std::string one_tilde =
      ": warning: the reader will not see this \"~\": in a book \"~\" is " + unseen;
  // The count is the number of characters after decoding, with emphasis codes counted, so it may
  // be larger than what the reader sees in columns.
  const auto decodes = [](int count) {
    return ": warning: the line decodes to " + std::to_string(count) +
           " characters; search, file output and printing see only the first 255";
  };
  const auto tildes = [&](int count) {
    return ": warning: the reader will not see these " + std::to_string(count) +
           " \"~\": in a book \"~\" is " + unseen;
  };
  const struct {
    const char* name;
    std::string markdown;
    MarkdownOptions options;
    std::vector<std::string> messages;
  } cases[] = {
      {"too many sections",
       Fixture("too_many_sections.md"),
       {},
       {"book:227: error: 57 headings of level 2 would make 57 sections, 1 over the limit of 56 "
        "(the first one too many is here), so nothing is written; split the Markdown into books "
        "of at most 56 sections, or take a level without headings (--sections-level N) for a "
        "book without a menu"}},
      {"too many sections, another level asked for",
       Fixture("too_many_sections.md"),
       {.sections_level = 1},
       {"book: warning: --sections-level 1 matches no heading but the title, so the book has no "
        "sections; level 2 has 57 headings"}},
      {"a level asked for without headings",
       "# T\n\n## A\n\nx\n\n### B\n",
       {.sections_level = 4},
       {"book: warning: --sections-level 4 matches no heading, so the book has no sections; level "
        "2 has 1 heading, level 3 has 1 heading"}},
      {"a level asked for in a Markdown without headings",
       "text\n",
       {.sections_level = 2},
       {"book: warning: --sections-level 2 matches no heading, so the book has no sections (the "
        "Markdown has no headings)"}},
      {"too many sections, levels that would do",
       ManySections(),
       {.sections_level = 2},
       {"book:121: error: 57 headings of level 2 would make 57 sections, 1 over the limit of 56 "
        "(the first one too many is here), so nothing is written; --sections-level N takes the "
        "sections from another level: level 1 has 3 headings, level 3 has 1 heading"}},
      {"too many sections with long names: only their number is told",
       ManySections(40),
       {.sections_level = 2},
       {"book:121: error: 57 headings of level 2 would make 57 sections, 1 over the limit of 56 "
        "(the first one too many is here), so nothing is written; --sections-level N takes the "
        "sections from another level: level 1 has 3 headings, level 3 has 1 heading"}},
      {"a bad front matter value",
       "---\ncolours: 19\nmargin: 2\n---\nx\n",
       {},
       {"book:2: error: .colours takes a number from 0 to 18, not \"19\""}},
      {"a front matter setting that is no directive is text", "---\nauthor: me\n---\nx\n", {}, {}},
      {"four menu titles",
       "---\nmenu-title: [a, b, c, d]\n---\nx\n",
       {},
       {"book:2: error: 4 menu titles, 1 over the limit of 3 (the first one too many is here)"}},
      {"an empty document",
       "",
       {},
       {"book: error: the book has no stored lines; it needs at least one"}},
      {"a tilde between blanks", "about 5 ~ 6\n", {}, {"book:1" + one_tilde}},
      {"a tilde alone in a paragraph", "a\n\n~\n", {}, {"book:3" + one_tilde}},
      {"a tilde in a path", "see ~/bin\n", {}, {"book:1" + one_tilde}},
      {"the line of a paragraph that holds it", "one\ntwo ~ three ~\n", {}, {"book:2" + tildes(2)}},
      {"code spans and the lines of a code block, each told",
       "run `cd ~`\n\n```\ncd ~\nls\nls ~ ~/x\n```\n\n    ~\n",
       {.verbose = true},
       {"book:1" + one_tilde, "book:4" + one_tilde, "book:6" + tildes(2), "book:9" + one_tilde}},
      {"escaped and as an entity", "\\~ and &#126;\n", {}, {"book:1" + tildes(2)}},
      {"on many lines, told once at the first",
       "run `cd ~`\n\n```\ncd ~\nls\nls ~ ~/x\n```\n\n    ~\n",
       {},
       {"book:1: warning: the reader will not see 5 \"~\" on 4 lines, the first here: in a book "
        "\"~\" is " +
        unseen + "; --verbose names every line"}},
      {"a table cell and a list item, each told",
       "| a~ |\n|---|\n| b |\n\n- x\n- y ~\n",
       {.verbose = true},
       {"book:1" + one_tilde, "book:6" + one_tilde}},
      {"a link address in the notes", "[home](https://x.org/~me)\n", {}, {"book:1" + one_tilde}},
      {"a bare address after a line break",
       "one\ntwo https://y.org/~you\n",
       {},
       {"book:2" + one_tilde}},
      {"a heading's bold line, not its section name",
       "# T\n\n## A ~ B\n\nx\n\n## C\n\ny\n",
       {},
       {"book:3" + one_tilde}},
      {"titles and information lines show it",
       "---\ntitle: a~b\ninfo: [x ~ y]\n---\ntext\n",
       {},
       {}},
      {"strikethrough and a tilde fence are no text", "~~gone~~ x\n\n~~~\ncode\n~~~\n", {}, {}},
      {"a table too wide to search, told once at its first line",
       WideTable(70),
       {},
       {"book:1: warning: 6 lines decode to more than 255 characters, the first here to 281; "
        "search, file output and printing see only the first 255 of each; --verbose names every "
        "one"}},
      {"verbose: each line told (the bold codes of the header count)",
       "x\n\n" + WideTable(70).substr(0, 564),
       {.verbose = true},
       {"book:3" + decodes(281), "book:3" + decodes(421), "book:3" + decodes(281)}},
  };
  for (const auto& c : cases) {
    // The messages are compared as a whole list, so an additional warning fails a case as much as
    // a missing one. An empty list therefore states that the Markdown is accepted without a word.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConvertMessages(c.markdown, c.options), c.messages);
  }
}

TEST(MarkdownTest, TooManyLinesAndBytesSayHowFarOver) {
  std::string markdown;
  // The change from - to * starts a new list, so the blank line stands between two lists and not
  // between the items of one. Each round is five lines and 13 bytes; the blank line at the very
  // end is not stored, which gives 5 * 8500 - 1 = 42,499 lines and 13 * 8500 - 1 = 110,499 bytes.
  for (int i = 0; i < 8500; ++i)
    markdown += "- a\n- b\n\n* c\n\n";  // five lines, five stored lines
  EXPECT_EQ(ConvertMessages(markdown),
            (std::vector<std::string>{
                "book:16801: error: the book has 42,499 lines, 25,699 over the limit of 16,800 "
                "(line 16,801 is here)",
                "book:24812: error: the text takes 110,499 bytes, 45,987 over the limit of 64,512 "
                "(this line passes the limit)"}));
}

// A fenced code block of n lines of ten x: each stored line takes 12 bytes
// (the two blanks of the indent are one fragment, x is in none, and the
// line end), and each Markdown line makes one.
std::string CodeLines(int n) {
  // The two fences take a Markdown line each but no stored line, so a block of n lines moves the
  // text after it by n + 2 lines.
  std::string out = "```\n";
  for (int i = 0; i < n; ++i) out += "xxxxxxxxxx\n";
  return out + "```\n";
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A book over several limits says all of them in one run, the text's at
// the first section that no longer fits, so that the author knows where to
// split. Headings take 4 bytes ({b}, the letter, {/b}, the line end), blank
// lines 1, code lines 12.
TEST(MarkdownTest, EveryLimitIsToldInOneRun) {
  const struct {
    const char* name;
    std::string markdown;
    std::vector<std::string> messages;
  } cases[] = {
      {"the text passes the limit in the second of three sections",
       // A: 4 + 1 + 60,000 + 1; B passes the limit at its 376th code line,
       // Markdown line 5,008 + 376.
       "## A\n\n" + CodeLines(5000) + "\n## B\n\n" + CodeLines(5000) + "\n## C\n\n" +
           CodeLines(1000),
       {"book:5006: error: the text takes 132,017 bytes, 67,505 over the limit of 64,512; the "
        "sections before this one fit in 60,006 bytes, and this one passes the limit at line "
        "5,384"}},
      {"too many sections and too much text",
       // 57 sections of 1,206 bytes, the last without its blank line; the
       // 54th (Markdown line 5,566) passes the limit at its 50th code line.
       Repeated("## P\n\n" + CodeLines(100) + "\n", 57),
       {"book:5566: error: the text takes 68,741 bytes, 4,229 over the limit of 64,512; the "
        "sections before this one fit in 63,918 bytes, and this one passes the limit at line "
        "5,618",
        "book:5881: error: 57 headings of level 2 would make 57 sections, 1 over the limit of 56 "
        "(the first one too many is here), so nothing is written; split the Markdown into books "
        "of at most 56 sections, or take a level without headings (--sections-level N) for a "
        "book without a menu"}},
      {"the text passes the limit in the first section",
       "## A\n\n" + CodeLines(6000) + "\n## B\n\nx\n",
       {"book:5379: error: the text takes 72,013 bytes, 7,501 over the limit of 64,512 (this line "
        "passes the limit)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::MarkdownCompilation built = CompileMarkdown(c.markdown, {});
    EXPECT_EQ(Messages(built.compilation.diagnostics), c.messages);
    // A book over a limit yields no block, and over_limits tells this failure from others, such as
    // a bad setting.
    EXPECT_TRUE(built.compilation.block.empty());
    EXPECT_TRUE(built.compilation.over_limits);
  }
}

// Laying out stops as soon as the lines laid out certainly take more than
// a book holds (each character of a line's source at least a sixth of a
// byte, each line its end): 30 x and the indent give at least 6 bytes, so
// the 10,753rd line is the first whose floor passes 64,512.
TEST(MarkdownTest, LayingOutStopsOnceTheTextIsCertainlyOver) {
  // The text is far longer than what is read of it: of 200,000 code lines the converter takes
  // 10,753.
  const std::string markdown = "```\n" + Repeated(std::string(30, 'x') + "\n", 200000) + "```\n";
  const makebook::MarkdownSource converted = ConvertMarkdown(markdown, {});
  EXPECT_EQ(converted.stopped_at, 10754);
  EXPECT_EQ(std::count(converted.source.begin(), converted.source.end(), '\n'), 10754);
  // 32 bytes a line: the 2,017th passes the limit, at Markdown line 2,018.
  EXPECT_EQ(ConvertMessages(markdown),
            (std::vector<std::string>{
                "book:2018: error: the text takes more than 64,512 bytes: the input up to line "
                "10,754 already makes 344,096, 279,584 over, and makebook went no further (this "
                "line passes the limit)"}));
  // Within the limit, everything is laid out.
  EXPECT_EQ(ConvertMarkdown("```\n" + Repeated("x\n", 16000) + "```\n", {}).stopped_at, 0);
}

// A list or a quote nested thousands deep is laid out at the deepest level
// allowed, every word kept, with one warning at the line where it passes.
TEST(MarkdownTest, NestingBeyondTheDeepestLevelKeepsItsText) {
  const struct {
    const char* name;
    std::string markdown;
  } cases[] = {
      {"items on one line", "Intro.\n\n" + Repeated("- ", 3000) + "alpha beta gamma\n"},
      {"quotes on one line", "Intro.\n\n" + Repeated(">", 3000) + " alpha beta gamma\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::MarkdownCompilation built = CompileMarkdown(c.markdown, {});
    EXPECT_EQ(Messages(built.compilation.diagnostics),
              std::vector<std::string>{
                  "book:3: warning: lists and block quotes nest deeper than 100 levels here; the "
                  "deeper ones are laid out as the 100th, with all their text"});
    EXPECT_FALSE(built.compilation.block.empty());
    const std::vector<std::string> lines = TextLines(c.markdown);
    // Three lines are the introduction, a blank line and the whole nest: its text stays on one
    // line, though the bars of a hundred quotes alone take 200 columns. The size is asserted
    // because the next check reads the third line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[2].ends_with(" alpha beta gamma")) << lines[2];
  }
}

// A row of more cells than a table of a book has columns keeps its text;
// the cells after the last column are text of that column.
TEST(MarkdownTest, RowsWiderThanABookDrawsReadAsText) {
  // The row has an opening "|" and 300 more, 301 in all. A table of 128 columns needs 129 of them,
  // which is where the message begins to count the rest as text. The header gives the table two
  // columns, so the source is searched for a row of two cells.
  const std::string markdown = "|a|b|\n|-|-|\n|" + Repeated("c|", 300) + "\n";
  const makebook::MarkdownCompilation built = CompileMarkdown(markdown, {});
  EXPECT_EQ(Messages(built.compilation.diagnostics),
            std::vector<std::string>{
                "book:3: warning: a line here holds 301 \"|\": a table of a book has at most 128 "
                "columns, so the \"|\" after the 129th of a line are read as text"});
  EXPECT_FALSE(built.compilation.block.empty());
  EXPECT_NE(built.source.find("│ c │ c │"), std::string::npos) << built.source;
}

// A table of more columns than the width has room for at their longest
// words keeps every word whole.
TEST(MarkdownTest, ATableOfManyColumnsCutsNoWord) {
  // Each word has at least 12 letters. Eight columns of that width, each with two blanks and a
  // border, need 8 * 15 + 1 = 121 columns, well over the 78 there are, so a plain grid could not
  // keep the words whole.
  const std::vector<std::string> words = {
      "Abbreviation", "Bibliography",  "Cartographer", "Dramatically",
      "Encyclopedia", "Fluorescence",  "Geographical", "Hypothetical",
      "Illustration", "Jurisdiction",  "Kaleidoscope", "Lexicography",
      "Metamorphose", "Neighbourhood", "Oceanography", "Photographer"};
  std::string markdown = "|";
  for (size_t k = 0; k < 8; ++k) markdown += " " + words[k] + " |";
  markdown += "\n" + Repeated("|---", 8) + "|\n|";
  for (size_t k = 8; k < 16; ++k) markdown += " " + words[k] + " |";
  const std::vector<std::string> lines = TextLines(markdown + "\n");
  for (const std::string& word : words) {
    // A word counts as whole when some single line holds it, so the test leaves open how the table
    // is laid out and fails only when a word is divided between lines.
    EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
      return line.find(word) != std::string::npos;
    })) << word;
  }
}

// The first part of a longer text ends where its blocks read as in the
// whole.
TEST(MarkdownTest, PartsOfALongerTextEndAtABlock) {
  // The result is the number of bytes that belong to the part, so the character at which it is
  // divided is included. In the first case "a", "bbbb" and the empty line take 2 + 5 + 1 = 8
  // bytes. In the second the empty line ends at 3, too early, so the part goes up to the end of
  // the line of b, 3 + 9 = 12. In the third the last blank is the eighth byte.
  const struct {
    const char* name;
    std::string part;
    size_t end;
  } cases[] = {
      {"after the last blank line", "a\nbbbb\n\nc\nd", 8},
      {"after the last line when the blank line is early", "a\n\nbbbbbbbb\ncc", 12},
      {"at the last blank of one line", "aaa bbb cc", 8},
      {"all of a part without blanks", "abcdef", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(makebook::MarkdownPartEnd(c.part), c.end);
  }
}

// A Markdown text, the lines of its book's text and makebook's messages;
// the book is made.
struct LaidOutCase {
  const char* name;
  std::string markdown;
  MarkdownOptions options;
  std::vector<std::string> lines;
  std::vector<std::string> messages;
};

void CheckLaidOut(const LaidOutCase& c) {
  // The trace lives until this function returns, so a failure carries the name of its own case
  // when a test calls this in a loop.
  SCOPED_TRACE(c.name);
  EXPECT_EQ(TextLines(c.markdown, c.options), c.lines);
  // The text is converted twice, once for the lines and once for the messages and the block. The
  // last check shows that a left-out character or a "?" is a warning at most and does not stop the
  // book.
  const makebook::MarkdownCompilation built = CompileMarkdown(c.markdown, c.options);
  EXPECT_EQ(Messages(built.compilation.diagnostics), c.messages);
  EXPECT_FALSE(built.compilation.block.empty());
}

// A character without a glyph: a letter loses its accents, a symbol or an
// emoji is left out (with the blank before or after it), a letter that has
// no plain form shows as "?"; each kind is told once, at its first place.
TEST(MarkdownTest, CharactersWithoutAGlyph) {
  const std::string left_out = " has no glyph in code page 437 and is left out";
  const std::string as_mark = " has no glyph in code page 437 and is shown as \"?\"";
  // Columns count characters, not bytes: in "Use 🚀 here, 🤖alone." the second emoji is the 13th
  // character, though the first takes four bytes. A presentation selector counts as one too, which
  // puts the snowman of "a ✔️ b ☃️ c" at column 8. Changes to a plain form, such as Ł to L or → to
  // ->, give no message; a character left out or shown as "?" does.
  const LaidOutCase cases[] = {
      {"accents come off the letters that lack them, the others stay",
       "Dvořák, Šimon, Nguyễn, Zoë and Ångström\n",
       {},
       {"Dvorák, Simon, Nguyen, Zoë and Ångström"},
       {}},
      {"letters that code page 437 has stay, though ICU writes them otherwise",
       "Æsop, æther and Straße\n",
       {},
       {"Æsop, æther and Straße"},
       {}},
      {"strokes and ligatures in ASCII",
       "Łukasz, Øresund, søster, Đorđe, ħelu, Œuvre, Þór and Ǿ\n",
       {},
       {"Lukasz, Oresund, soster, Dorde, helu, OEuvre, THór and O"},
       {}},
      {"an accent written after its letter",
       "Cafe\u0301 and cafe\u030c\n",
       {},
       {"Café and cafe"},
       {}},
      {"compatibility forms", "ﬁne, H₂O, x² and Ｗｉｄｅ\n", {}, {"fine, H2O, x² and Wide"}, {}},
      {"check marks and arrows",
       "done ✓, failed ✗, next → or ⇒\n",
       {},
       {"done √, failed x, next -> or =>"},
       {}},
      {"an emoji and its blank",
       "Contributors ✨\n\nUse 🚀 here, 🤖alone.\n",
       {},
       {"Contributors", "", "Use here, alone."},
       {"book:1:14: warning: 3 characters have no glyph in code page 437 and are left out, the "
        "first here: \"✨\" (U+2728); --verbose names every one"}},
      {"every place told",
       "Contributors ✨\n\nUse 🚀 here, 🤖alone.\n",
       {.verbose = true},
       {"Contributors", "", "Use here, alone."},
       {"book:1:14: warning: \"✨\" (U+2728)" + left_out,
        "book:3:5: warning: \"🚀\" (U+1F680)" + left_out,
        "book:3:13: warning: \"🤖\" (U+1F916)" + left_out}},
      {"an emoji with its presentation selector",
       "a ✔️ b ☃️ c\n",
       {},
       {"a √ b c"},
       {"book:1:8: warning: \"☃\" (U+2603)" + left_out}},
      {"a control character", "a\x07z\n", {}, {"az"}, {"book:1:2: warning: (U+0007)" + left_out}},
      {"letters without a plain form",
       "Əli, Łódź and the word Шерлок in a text of other words\n",
       {},
       {"?li, Lódz and the word ?????? in a text of other words"},
       {"book:1:1: warning: 7 characters have no glyph in code page 437 and are shown as \"?\", "
        "the first here: \"Ə\" (U+018F); --verbose names every one"}},
      {"bytes that are not UTF-8",
       "a\xFFz\n",
       {},
       {"a?z"},
       {"book:1:2: warning: \"\xEF\xBF\xBD\" (U+FFFD)" + as_mark}},
  };
  for (const LaidOutCase& c : cases) CheckLaidOut(c);
}

TEST(MarkdownTest, ANameWithoutItsEmoji) {
  const makebook::MarkdownCompilation built = CompileMarkdown(Fixture("non_cp437.md"), {});
  EXPECT_EQ(Messages(built.compilation.diagnostics),
            (std::vector<std::string>{
                "book:3:11: warning: 4 characters have no glyph in code page 437 and are left out, "
                "the first here: \"☃\" (U+2603); --verbose names every one"}));
  EXPECT_NE(built.source.find(".title Snow\n"), std::string::npos) << built.source;
  EXPECT_NE(built.source.find("\nA snowman and a heart and \"quotes\".\n"), std::string::npos)
      << built.source;
  // Letters whose strokes are no accents are written in ASCII, not as "?".
  EXPECT_NE(built.source.find("\nDrawn by Lukasz Duza.\n"), std::string::npos) << built.source;
  EXPECT_FALSE(built.compilation.block.empty());
  // A section's name and its bold line are one place, wherever else the
  // character stands first.
  const makebook::MarkdownCompilation stars =
      CompileMarkdown("<!-- ✨ -->\n\n# T\n\n## Stars ✨\n\nx\n\n## More\n\ny\n", {});
  // The character in the HTML comment is no text of the book and is not reported. The one in the
  // heading is at column 10, after "## Stars ".
  EXPECT_EQ(
      Messages(stars.compilation.diagnostics),
      (std::vector<std::string>{
          "book:5:10: warning: \"✨\" (U+2728) has no glyph in code page 437 and is left out"}));
  // The title's bold line opens the first section, before the heading's own.
  EXPECT_NE(stars.source.find("\n.section Stars\n{b}T{/b}\n\n{b}Stars{/b}\n"), std::string::npos)
      << stars.source;
}

// Blanks in text are one, as a browser shows them, code aside; the blank
// after a character left out goes only with that character: the next cell
// of a table, whatever its place in memory, keeps its blanks.
TEST(MarkdownTest, BlanksInTextAreOneAndGoOnlyWithACharacterLeftOut) {
  // The text in shown is looked for anywhere in the source. Where a whole line matters it has a
  // newline at each end, so that "a b" with a blank too many on either side would not match. The
  // other cases need only the stretch in which blanks could be lost.
  const struct {
    const char* name;
    std::string markdown;
    std::string shown;
  } cases[] = {
      {"a cell after one that ends in an emoji", "| ab 🌍 | abc def |\n|---|---|\n", "abc def"},
      {"a paragraph after one", "ab 🌍\n\nabc def\n", "abc def"},
      {"the same text", "a 🌍 b\n", "a b"},
      {"a run of blanks", "a    b\n", "\na b\n"},
      {"a paragraph of only an emoji takes no lines", "a\n\n👋\n\nb\n", "\na\n\nb\n"},
      {"a code span keeps its blanks", "a `x  y` b\n", "a {u}x  y{/u} b"},
      {"a code block keeps its blanks", "```\nx   y\n```\n", "  x   y"},
      {"a link's blanks around it", "a [ b ](https://b.example) c\n", "a {u}b{/u}[1] c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(ConvertMarkdown(c.markdown, {}).source.find(c.shown), std::string::npos)
        << ConvertMarkdown(c.markdown, {}).source;
  }
}

// A text mostly in a script that code page 437 has no glyphs for is no book:
// one error names the script and its share; a few such letters in another
// text are shown as "?".
TEST(MarkdownTest, ATextInAnotherScriptIsRefused) {
  // The share is rounded down: 48 of 56 is 85.7 and is told as 85 %, 19 of 33 as 57 %. Scripts are
  // added up, so Cyrillic with 9 letters and Chinese with 2 make 11 of 11. In the English text 2
  // letters of 19 are too few to refuse it. The six letters in the code block would be most of the
  // text if code were counted.
  const struct {
    const char* name;
    std::string markdown;
    std::vector<std::string> messages;
  } cases[] = {
      {"Chinese",
       Fixture("chinese.md"),
       {"book: error: 85 % of the letters of the text (48 of 56) are Chinese letters, which code "
        "page 437 has no glyphs for; a book would show each as \"?\", so none is made"}},
      {"Greek beyond the letters code page 437 has",
       "# Λέξεις\n\nΚαλημέρα κόσμε, ένα μικρό βιβλίο.\n",
       {"book: error: 57 % of the letters of the text (19 of 33) are Greek letters, which code "
        "page 437 has no glyphs for; a book would show each as \"?\", so none is made"}},
      {"two scripts, the larger first",
       "Привет мир 你好\n",
       {"book: error: 100 % of the letters of the text (11 of 11) are Cyrillic and Chinese "
        "letters, which code page 437 has no glyphs for; a book would show each as \"?\", so none "
        "is made"}},
      {"Japanese, its long-vowel mark too",
       "# メニュー\n\nコーヒーとケーキ。\n",
       {"book: error: 100 % of the letters of the text (12 of 12) are Japanese letters, which "
        "code page 437 has no glyphs for; a book would show each as \"?\", so none is made"}},
      {"a Chinese word in an English text",
       "The word 你好 means hello.\n",
       {"book:1:10: warning: 2 characters have no glyph in code page 437 and are shown as \"?\", "
        "the first here: \"你\" (U+4F60); --verbose names every one"}},
      {"code blocks are not counted",
       "Hi\n\n```\nЖЖЖЖЖЖ\n```\n",
       {"book:4:1: warning: 6 characters have no glyph in code page 437 and are shown as \"?\", "
        "the first here: \"Ж\" (U+0416); --verbose names every one"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused text gives one error without a line, as it concerns the whole text, and no
    // warnings about single characters beside it.
    EXPECT_EQ(ConvertMessages(c.markdown), c.messages);
  }
}

TEST(MarkdownTest, LinesThatTheSourceWouldReadOtherwise) {
  // A dot that starts a text line is doubled, because a single one would begin a directive. A {/b}
  // before "-C-" or "[X:" changes nothing for the reader but keeps the prefix from standing first,
  // where it would be taken as one. An emphasis code replaces the one before it, so after the
  // inner "both" the source writes {b} again to go back to bold.
  const struct {
    const char* name;
    std::string markdown;
    std::vector<std::string> lines;
  } cases[] = {
      {"a leading dot", "\\.title x\n", {"..title x"}},
      {"a dot after a hard break", "a\\\n.b\n", {"a", "..b"}},
      {"a screen-only prefix", "-C- shown\n", {"{/b}-C- shown"}},
      {"a link prefix", "[X:prog] shown\n", {"{/b}[X:prog] shown"}},
      {"a brace", "{b}\n", {"{{b}"}},
      {"nested emphasis", "**bold *both* bold**\n", {"{b}bold {i}both{b} bold{/b}"}},
      {"a link inside bold", "**see [it](u)**\n", {"{b}see {u}it{b}[1]{/b}", "", "[1] u"}},
      {"an autolink has no note", "<https://x.org>\n", {"{u}https://x.org{/u}"}},
      {"a mail autolink has no note", "<a@b.org>\n", {"{u}a@b.org{/u}"}},
      {"a code span keeps its blanks", "`a  b`\n", {"{u}a  b{/u}"}},
      {"an image", "![alt text](p.png)\n", {"[alt text]"}},
      {"a thematic break in a quote",
       "> a\n>\n> ---\n",
       {"│ a", "│",
        "│ " +
            [] {
              // The bar of the quote and its blank take 2 of the 78 columns, which leaves 76. The
              // rule is written out as text here, since it shares its line with the bar.
              std::string rule;
              for (int i = 0; i < 76; ++i) rule += "─";
              return rule;
            }()}},
      {"an empty item", "-\n- b\n", {"*", "* b"}},
      {"a task in a nested list", "- a\n  - [x] b\n", {"* a", "  [x] b"}},
      {"paren numbers", "3) c\n4) d\n", {"3) c", "4) d"}},
      {"code in an item", "- a\n\n  ```\n  x\n  ```\n", {"* a", "", "    x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextLines(c.markdown), c.lines);
  }
}

// "←" and "☺" are the codes that mark coloured drawing lines and raw lines
// when they stand first in a stored line, and control bytes in files; the
// wrapping may put any character first, so Markdown writes neither as its
// code: "←" takes its plain form, "☺" is left out, and the book still
// compiles.
TEST(MarkdownTest, MarkersOfOtherLinesTakeTheirPlainForms) {
  const std::string smile = "\"☺\" (U+263A) has no glyph in code page 437 and is left out";
  // In the cases of width 20 the four words take 19 columns. The arrow after the blank would be at
  // column 21 and goes to the next line, where its code would stand first. The smile is dropped,
  // but the x joined to it stays and starts the line.
  const LaidOutCase cases[] = {
      {"a line starting with an arrow", "← back\n", {}, {"<- back"}, {}},
      {"an arrow after a hard break", "a\\\n← b\n", {}, {"a", "<- b"}, {}},
      {"an arrow wrapped to the start of a line",
       "aaaa bbbb cccc dddd ← eeee\n",
       {.width = 20},
       {"aaaa bbbb cccc dddd", "<- eeee"},
       {}},
      {"an arrow inside a line", "a ← b\n", {}, {"a <- b"}, {}},
      {"a line starting with a smile", "☺ hi\n", {}, {"hi"}, {"book:1:1: warning: " + smile}},
      {"a smile wrapped to the start of a line",
       "aaaa bbbb cccc dddd ☺x eeee\n",
       {.width = 20},
       {"aaaa bbbb cccc dddd", "x eeee"},
       {"book:1:21: warning: " + smile}},
  };
  for (const LaidOutCase& c : cases) CheckLaidOut(c);
}

// What the book program writes to a file or a printer holds no control byte
// but its line ends: every stored line of a book made from Markdown is
// characters from 0x20 on (0x7F, DEL, not among them) and emphasis codes,
// which outputs turn into marks.
TEST(MarkdownTest, NoControlByteReachesAFile) {
  const struct {
    const char* name;
    std::string markdown;
  } cases[] = {
      {"every construct", Fixture("every_construct.md")},
      {"lists nested four deep", "- a\n  - b\n    - c\n      - d\n\n1. e\n   * f\n"},
      {"the glyphs of control bytes",
       "☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼ ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼ ⌂\n\n"
       "| ♪ | → |\n|---|---|\n| • | ¶ |\n\n```\n§ ▲\n```\n"},
      {"control characters written in", "a\x01\x02\x1b[31mb\x7f\n\n# c\x07\n"},
      {"footnotes and alerts", Fixture("footnotes.md") + "\n" + Fixture("alerts.md")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::MarkdownCompilation built = CompileMarkdown(c.markdown, {});
    ASSERT_FALSE(built.compilation.block.empty()) << Messages(built.compilation.diagnostics)[0];
    // The lines are taken from the parsed source, so the check sees the codes that are stored and
    // not their spelling in the source, such as {b}.
    for (const makebook::StoredLine& line : makebook::ParseBook(built.source).book.lines) {
      for (char ch : line.text) {
        // Where char is signed, a code from 0x80 on is negative and would fail the comparison with
        // 0x20; the cast gives its real value.
        const auto code = static_cast<uint8_t>(ch);
        EXPECT_TRUE(manuscript::IsEmphasisCode(code) || (code >= 0x20 && code != 0x7F))
            << static_cast<int>(code) << " in " << makebook::Cp437ToUtf8(line.text);
      }
    }
  }
}

// GitHub's anchors of headings, which links within a document name.
TEST(MarkdownTest, HeadingAnchors) {
  // Letters become lower case, other scripts included, punctuation and symbols go, and each blank
  // becomes a hyphen. Blanks are not joined: in "Maps & Compasses" the & goes and the blanks on
  // both sides of it stay, which gives two hyphens. Hyphens and underscores already in the heading
  // are kept.
  const struct {
    const char* heading;
    const char* anchor;
  } cases[] = {
      {"Basic usage!", "basic-usage"},  {"Maps & Compasses", "maps--compasses"},
      {"100% sure?", "100-sure"},       {"snake_case and kebab-case", "snake_case-and-kebab-case"},
      {"Café au lait", "café-au-lait"}, {"Привет Мир", "привет-мир"},
      {"Emoji ✨ here", "emoji--here"},  {"v1.2.3 (2024-01-01)", "v123-2024-01-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    EXPECT_EQ(makebook::HeadingAnchor(c.heading), c.anchor);
  }
}

// Lists and quotes nest a hundred deep at most, which no document reaches;
// deeper is one warning at its line, the deeper levels laid out as the
// hundredth, never a crash. Inlines nest as deep as the parser makes them.
TEST(MarkdownTest, DeepNesting) {
  const std::string too_deep =
      "warning: lists and block quotes nest deeper than 100 levels here; the deeper ones are laid "
      "out as the 100th, with all their text";
  std::string nested_list;
  for (int i = 0; i < 101; ++i) nested_list += std::string(2 * i, ' ') + "- a\n";
  // Exactly the deepest level allowed, which must give no warning; together with the list of 101
  // levels it fixes the limit from both sides.
  std::string hundred_quotes = std::string(100, '>') + " x\n";
  const struct {
    const char* name;
    std::string markdown;
    std::vector<std::string> messages;
    std::string text;  // the last text line, when it builds
  } cases[] = {
      {"quotes 100,000 deep", std::string(100000, '>') + " x\n", {"book:1: " + too_deep}, ""},
      {"items 100,000 deep",
       "text\n\n" +
           [] {
             std::string out;
             for (int i = 0; i < 100000; ++i) out += "- ";
             return out + "x\n";
           }(),
       {"book:3: " + too_deep},
       ""},
      {"items 101 deep, a line each", nested_list, {"book:101: " + too_deep}, ""},
      {"quotes 100 deep",
       hundred_quotes,
       {},
       [] {
         std::string out;
         // The loop writes 99 bars, and the hundredth comes with the x.
         for (int i = 0; i < 99; ++i) out += "│ ";
         return out + "│ x";
       }()},
      {"emphasis 1,000,000 deep",
       std::string(1000000, '*') + "x" + std::string(1000000, '*') + "\n",
       {},
       "{b}x{/b}"},
      {"a heading of emphasis 1,000,000 deep",
       "# " + std::string(1000000, '_') + "y" + std::string(1000000, '_') + "\n",
       {},
       "{b}y{/b}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const makebook::MarkdownCompilation built = CompileMarkdown(c.markdown, {});
    EXPECT_EQ(Messages(built.compilation.diagnostics), c.messages);
    // An empty text leaves the last line unchecked, as in the cases beyond the limit, where the
    // message and the absence of a crash are what matters. The million marks around a letter must
    // come down to one pair of codes.
    if (c.text.empty()) continue;
    const std::vector<std::string> lines = TextLines(c.markdown);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.text);
  }
}

TEST(MarkdownTest, ThematicBreakIsADrawingLineAcrossTheWidth) {
  EXPECT_EQ(TextLines("a\n\n---\n"), (std::vector<std::string>{"a", "", ".draw 78*─"}));
  // A drawing line carries the margin itself, as a run of blanks written by their code: 4 + 74 =
  // 78 columns. The front matter takes the first three lines, so the rule here comes from the
  // stars.
  EXPECT_EQ(TextLines("---\nmargin: 4\n---\n***\n"),
            (std::vector<std::string>{".draw 4*#20 74*─"}));
  // The rule follows the width asked for and not the default.
  EXPECT_EQ(TextLines("***\n", {.width = 30}), (std::vector<std::string>{".draw 30*─"}));
}

TEST(WrapTest, BreaksAtBlanksCutsLongWordsAndKeepsForcedBreaks) {
  // The cells are turned back into source text, so that the cases can be written as plain strings.
  // The width is in columns, one for each character.
  const auto wrap = [](std::u32string_view text, size_t width) {
    std::vector<std::string> out;
    for (const Cells& line : makebook::Wrap(makebook::PlainCells(text), width)) {
      out.push_back(makebook::SourceLine(line));
    }
    return out;
  };
  // With width 8, "one two" takes 7 columns and the next word does not fit, so the blank between
  // them goes with the break. A word longer than the width begins on a line of its own and is cut
  // there: after "a" come "abcd" and "ef", not "a ab". A no-break space is no place to break,
  // which keeps "a b c" together at exactly 5 columns. An empty text is one empty line and not
  // none.
  const struct {
    const char* name;
    std::u32string text;
    size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits", U"one two", 7, {"one two"}},
      {"breaks at the last blank that fits", U"one two three", 8, {"one two", "three"}},
      {"blanks at a break go", U"one    two", 3, {"one", "two"}},
      {"a long word is cut", U"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"a long word after a short one", U"a abcdef", 4, {"a", "abcd", "ef"}},
      {"a forced break", U"a\nb", 10, {"a", "b"}},
      {"no-break spaces hold", U"a\u00A0b\u00A0c d", 5, {"a\u00A0b\u00A0c", "d"}},
      {"empty", U"", 10, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wrap(c.text, c.width), c.lines);
  }
}

TEST(DrawTableTest, ColumnsFitTheirCellsOrTheWidth) {
  using makebook::Align;
  const auto cells = [](std::u32string_view s) { return makebook::PlainCells(s); };
  // A row may have fewer cells than the table has columns; the places without a cell are drawn
  // empty, as in the row of "y" and the row of "2" below.
  const auto draw = [](const std::vector<std::vector<Cells>>& rows, std::vector<Align> aligns,
                       size_t width) {
    std::vector<std::string> out;
    for (const Cells& line : makebook::DrawTable(rows, aligns, width)) {
      out.push_back(makebook::SourceLine(line));
    }
    return out;
  };
  // Both columns are 4 wide, for "long" and "head", and each has a blank on both sides. A centred
  // text whose blanks cannot be halved has the odd one on its right: x has one before it and two
  // after. In the next table the width of 17 less three borders, the first column's 3 and two
  // blanks leaves 9 for the second, so "one two three" breaks after "two".
  EXPECT_EQ(draw({{cells(U"h"), cells(U"head")}, {cells(U"long"), cells(U"x")}, {cells(U"y")}},
                 {Align::kRight, Align::kCentre}, 78),
            (std::vector<std::string>{"┌──────┬──────┐", "│    h │ head │", "├──────┼──────┤",
                                      "│ long │  x   │", "│    y │      │", "└──────┴──────┘"}));
  // Too wide: the widest column narrows and its cells wrap; every row is ruled off.
  EXPECT_EQ(
      draw({{cells(U"a"), cells(U"b")}, {cells(U"1"), cells(U"one two three")}, {cells(U"2")}},
           {Align::kLeft, Align::kLeft}, 17),
      (std::vector<std::string>{"┌───┬───────────┐", "│ a │ b         │", "├───┼───────────┤",
                                "│ 1 │ one two   │", "│   │ three     │", "├───┼───────────┤",
                                "│ 2 │           │", "└───┴───────────┘"}));
  // A line break at the end of a cell (its text after it left out) adds no line.
  EXPECT_EQ(draw({{cells(U"h")}, {cells(U"a\n")}, {cells(U"b\n\n")}}, {Align::kLeft}, 78),
            (std::vector<std::string>{"┌───┐", "│ h │", "├───┤", "│ a │", "│ b │", "└───┘"}));
}

// A table whose narrowed columns would cut more words than one column would
// is laid out as one column, a row a row of the table (its lines "Header:
// value") or, without a header, a row a cell; every row ruled off.
TEST(DrawTableTest, TablesThatWouldCutWordsAreStacked) {
  using makebook::Align;
  const auto cells = [](std::u32string_view s) { return makebook::PlainCells(s); };
  const auto bold = [](std::u32string_view s) {
    return makebook::PlainCells(s, makebook::Emphasis::kBold);
  };
  // The character "─" takes three bytes in UTF-8, so it is added in a loop and not by the string
  // constructor that repeats one char. An empty left side lets a second column follow the first
  // without a border between them.
  const auto rule = [](std::string left, size_t width, std::string right) {
    for (size_t k = 0; k < width; ++k) left += "─";
    return left + right;
  };
  // The address is one word of 20 + 70 = 90 characters. One column at a width of 78 has room for
  // 78 - 4 = 74, so stacking would cut it as well and the grid is kept. There the second column
  // has 78 - 3 - 6 - 2 = 67, which divides the address into 67 and 23.
  const std::u32string address = U"https://example.org/" + std::u32string(70, U'a');
  const std::string address_utf8 = "https://example.org/" + std::string(70, 'a');
  // The seven names need 102 columns at their longest words, more than 78, so each gets its own
  // row. At width 40 the stacked rows have 36 columns of text: "Repository:
  // example.org/cartographer" fills them exactly, while "and" after "Marchbanks" would need 37 and
  // goes down. The codes {b} and {/b} take no column, though they make the expected strings
  // longer. In the last case 31 - 7 - 13 leaves 11 for the second column, enough for "three four".
  const struct {
    const char* name;
    std::vector<std::vector<Cells>> rows;
    size_t width;
    bool header;
    std::vector<std::string> lines;
  } cases[] = {
      {"a grid of seven faces without a header: a row a cell",
       {{cells(U"Bartholomew Featherstone"), cells(U"Genevieve Applethwaite"),
         cells(U"Maximiliana Oberholzer"), cells(U"Cornelius Wetherspoon"),
         cells(U"Philippa Knightsbridge"), cells(U"Evangeline Marchbanks"),
         cells(U"Theophilus Butterworth")}},
       78,
       false,
       {"┌──────────────────────────┐", "│ Bartholomew Featherstone │",
        "├──────────────────────────┤", "│ Genevieve Applethwaite   │",
        "├──────────────────────────┤", "│ Maximiliana Oberholzer   │",
        "├──────────────────────────┤", "│ Cornelius Wetherspoon    │",
        "├──────────────────────────┤", "│ Philippa Knightsbridge   │",
        "├──────────────────────────┤", "│ Evangeline Marchbanks    │",
        "├──────────────────────────┤", "│ Theophilus Butterworth   │",
        "└──────────────────────────┘"}},
      {"many columns with a header: a line a column, an empty cell left out",
       {{bold(U"Tool"), bold(U"Language"), bold(U"Maintainer"), bold(U"Licence"),
         bold(U"Repository")},
        {cells(U"Cartographer"), cells(U"Rust"),
         cells(U"Evangeline Marchbanks and Theophilus Butterworth"), cells(U"Apache-2.0"),
         cells(U"example.org/cartographer")},
        {cells(U"Lighthouse"), cells(U""), cells(U"Philippa Knightsbridge"), cells(U"MIT"),
         cells(U"example.org/lighthouse")}},
       40,
       true,
       {"┌──────────────────────────────────────┐",
        "│ {b}Tool{/b}: Cartographer                   │",
        "│ {b}Language{/b}: Rust                       │",
        "│ {b}Maintainer{/b}: Evangeline Marchbanks    │",
        "│ and Theophilus Butterworth           │",
        "│ {b}Licence{/b}: Apache-2.0                  │",
        "│ {b}Repository{/b}: example.org/cartographer │",
        "├──────────────────────────────────────┤",
        "│ {b}Tool{/b}: Lighthouse                     │",
        "│ {b}Maintainer{/b}: Philippa Knightsbridge   │",
        "│ {b}Licence{/b}: MIT                         │",
        "│ {b}Repository{/b}: example.org/lighthouse   │",
        "└──────────────────────────────────────┘"}},
      {"a header and no body: a row a header cell",
       {{bold(U"Abbreviations"), bold(U"Bibliographies"), bold(U"Cartographers")}},
       30,
       true,
       {"┌────────────────┐", "│ {b}Abbreviations{/b}  │", "├────────────────┤",
        "│ {b}Bibliographies{/b} │", "├────────────────┤", "│ {b}Cartographers{/b}  │",
        "└────────────────┘"}},
      {"a word that no layout keeps whole: the grid stays",
       {{bold(U"Name"), bold(U"Address")}, {cells(U"Ann"), cells(address)}},
       78,
       true,
       {rule("┌", 6, "┬") + rule("", 69, "┐"),
        "│ {b}Name{/b} │ {b}Address{/b}" + std::string(60, ' ') + " │",
        rule("├", 6, "┼") + rule("", 69, "┤"), "│ Ann  │ " + address_utf8.substr(0, 67) + " │",
        "│      │ " + address_utf8.substr(67) + std::string(44, ' ') + " │",
        rule("└", 6, "┴") + rule("", 69, "┘")}},
      {"columns narrowed no further than their longest word when that fits",
       {{cells(U"Abbreviations"), cells(U"one two three four")}},
       31,
       false,
       {"┌───────────────┬─────────────┐", "│ Abbreviations │ one two     │",
        "│               │ three four  │", "└───────────────┴─────────────┘"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    // No alignments are given, and the expected lines show the cells set to the left. The last
    // argument tells whether the first row is a header, which decides between "Header: value"
    // lines and a row for each cell.
    for (const Cells& line : makebook::DrawTable(c.rows, {}, c.width, c.header)) {
      lines.push_back(makebook::SourceLine(line));
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(TransliterationTest, ReplacementsHaveCodesAndNamesHaveFourDigitsOrMore) {
  int replaced = 0;
  for (char32_t ch = 0xA0; ch < 0x2300; ++ch) {
    const auto r = makebook::Transliteration(ch);
    if (!r) continue;
    ++replaced;
    SCOPED_TRACE(makebook::CodePointName(ch));
    // A character that has a code of its own must not have a replacement, as its glyph would then
    // be lost for no reason. Each character of a replacement needs a code, or the replacement
    // could not be stored either.
    EXPECT_FALSE(makebook::Cp437Code(ch).has_value());
    for (char32_t to : *r) EXPECT_TRUE(makebook::Cp437Code(to).has_value());
  }
  // The count fixes the size of the table between U+00A0 and U+22FF, so an entry added or removed
  // there has to be matched here. The check mark and the snowman lie beyond that range and are
  // looked up by themselves.
  EXPECT_EQ(replaced, 41);
  EXPECT_EQ(*makebook::Transliteration(U'…'), U"...");
  EXPECT_EQ(*makebook::Transliteration(U'€'), U"EUR");
  EXPECT_EQ(*makebook::Transliteration(U'✓'), U"√");
  EXPECT_FALSE(makebook::Transliteration(U'☃').has_value());
  // The glyphs of control bytes: each replaced by characters of codes from 0x20 on.
  int controls = 0;
  for (uint8_t code = 1; code < 0x20; ++code) {
    const char32_t ch = codepage::Cp437ToUnicode(code);
    const auto r = makebook::ControlGlyphReplacement(ch);
    if (!r) continue;
    ++controls;
    SCOPED_TRACE(makebook::CodePointName(ch));
    // A replacement character without a code becomes 0 here and fails the comparison, as one with
    // a control code does.
    for (char32_t to : *r) EXPECT_GE(makebook::Cp437Code(to).value_or(0), 0x20);
  }
  // Five of the 31 glyphs of control bytes have a replacement. The count keeps the loop above from
  // passing when nothing is found.
  EXPECT_EQ(controls, 5);
  EXPECT_EQ(*makebook::ControlGlyphReplacement(U'→'), U"->");
  EXPECT_FALSE(makebook::ControlGlyphReplacement(U'é').has_value());
  // Names are filled up with zeros to four digits and grow beyond that when the value needs it, as
  // 0x1F600 does with five.
  EXPECT_EQ(makebook::CodePointName(0xE9), "U+00E9");
  EXPECT_EQ(makebook::CodePointName(0x1F600), "U+1F600");
  EXPECT_EQ(makebook::CodePointName(0), "U+0000");
}

}  // namespace
