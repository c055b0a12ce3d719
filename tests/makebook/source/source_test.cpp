// The book source: directives, text lines, inline forms and the errors of a
// bad source with their line and column.
#include "makebook/source/source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_helpers.h"

namespace {

using makebook::ParseBook;
using makebook_test::Bytes;
using makebook_test::CompileMessages;
using makebook_test::StoredLines;

// Feeds small sources to the parser and checks the settings, the stored bytes of text lines and
// the exact wording of the errors. ParseBook is called directly where the parsed book itself
// matters, while StoredLines and CompileMessages give just the lines or the messages. Valid forms
// come first, then the length limit that ends the reading, then one source for each kind of error.
// The last tests show that several errors are reported in source order and that columns count
// characters.
TEST(SourceTest, SettingsReachTheBook) {
  const makebook::ParsedBook parsed = ParseBook(
      ".title  Two  spaces\n"
      ".menu-title First\n"
      ".menu-title Second\n"
      ".menu-style 77\n"
      ".colours 18\n"
      ".margin 80\n"
      ".output file\n"
      ".info\n"
      ".info   indented\n"
      "before any section\n"
      ".section One\n"
      "a\n"
      "b\n"
      ".section Two\n"
      "c\n",
      {.width_warnings = false});  // the margin of 80 puts every line past the screen
  // The message after << is evaluated only when the check fails, so [0] is not reached with an
  // empty list.
  ASSERT_TRUE(parsed.diagnostics.empty()) << makebook_test::Messages(parsed.diagnostics)[0];
  const makebook::Book& book = parsed.book;
  EXPECT_EQ(book.running_title, " Two  spaces");  // one blank separates the argument
  ASSERT_EQ(book.menu_titles.size(), 2u);
  EXPECT_EQ(book.menu_titles[1].text, "Second");
  EXPECT_EQ(book.menu_style, 77);
  EXPECT_EQ(book.colour_scheme, 18);
  EXPECT_EQ(book.left_margin, 80);
  // The word "file" is stored as 2.
  EXPECT_EQ(book.output_permission, 2);
  ASSERT_EQ(book.info_lines.size(), 2u);
  // A bare .info is a valid, empty information line, unlike .section, which needs a name.
  EXPECT_EQ(book.info_lines[0].text, "");
  // Of the three blanks after .info, the first separates the argument and the other two belong to
  // the text.
  EXPECT_EQ(book.info_lines[1].text, "  indented");
  ASSERT_EQ(book.sections.size(), 2u);
  EXPECT_EQ(book.sections[0].name.text, "One");
  // first_line counts stored lines from 0. The lines are "before any section" (0), "a" (1), "b"
  // (2) and "c" (3), so the sections start at 1 and 3.
  EXPECT_EQ(book.sections[0].first_line, 1u);  // the line after "before any section"
  EXPECT_EQ(book.sections[1].first_line, 3u);
  // Only the four text lines are stored; the directives around them add none.
  EXPECT_EQ(book.lines.size(), 4u);
}

TEST(SourceTest, DefaultsAndOutputWords) {
  // No directive is given, so these are the values a book has when its source sets nothing.
  const makebook::Book plain = ParseBook("text\n").book;
  EXPECT_EQ(plain.output_permission, 3);
  EXPECT_EQ(plain.menu_style, 1);
  EXPECT_EQ(plain.left_margin, 0);
  EXPECT_EQ(plain.colour_scheme, 0);
  // The words map to two bits, 1 for print and 2 for file, so "both" is 3, which is also the
  // default.
  const std::vector<std::pair<std::string, int>> words = {
      {"none", 0}, {"print", 1}, {"file", 2}, {"both", 3}};
  for (const auto& [word, value] : words) {
    SCOPED_TRACE(word);
    EXPECT_EQ(ParseBook(".output " + word + "\nx\n").book.output_permission, value);
  }
}

TEST(SourceTest, TextLinesAndTheirStoredBytes) {
  // A dot before a blank, a digit or the line's end is plain text, and of two leading dots just
  // the first is dropped, so "..." stores "..". A raw line starts with 1 and is not compressed:
  // "the" stays three letters there. The house needs a raw line because its code, 0x7F, would
  // otherwise read as the fragment " will ".
  const struct {
    const char* name;
    // A std::string, because the byte lists and joined literals in the table are not all plain C
    // strings. Several sources have no final newline, which makes no difference to the stored
    // line.
    std::string source;
    std::string stored;  // without the 0x0D
  } cases[] = {
      {"two dots stand for one", "..xyz\n", ".xyz"},
      {"three dots give two", "...\n", ".."},
      {"dot and blank", ". x\n", ". x"},
      {"a lone dot", ".\n", "."},
      {"dot and digit", ".5\n", ".5"},
      {"empty line", "\n", ""},
      {"bold and italic", "{b}x{/b}{i}y{/i}", Bytes({6, 'x', 5, 0x10, 'y', 0x11})},
      {"underline, form feed, brace", "{u}{/u}{ff}{{}", Bytes({3, 4, 0x0C, '{', '}'})},
      {"tab stays a tab", "\tx", Bytes({9, 'x'})},
      {"page break mark", "~", "~"},
      {"carriage return before the newline", "abc\r\n", "abc"},
      {"byte order mark", "\xEF\xBB\xBFxyz", "xyz"},
      {"glyphs of control codes", "x\u263A\u2022\u2190", Bytes({'x', 1, 7, 0x1B})},
      {"non-breaking space is no code", "x\u00A0y", Bytes({'x', 0xFF, 'y'})},
      {"upper half makes the line raw", "the caf\u00E9",
       Bytes({1, 't', 'h', 'e', ' ', 'c', 'a', 'f', 0x82})},
      {"house makes the line raw", "\u2302", Bytes({1, 0x7F})},
      {"emphasis may start a line", "{b}x", Bytes({6, 'x'})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = StoredLines(c.source);
    // Guards the index below and shows that each source makes exactly one stored line.
    ASSERT_EQ(lines.size(), 1u);
    // The closing 0x0D is part of every stored line, so an empty source line is stored as that
    // single byte.
    EXPECT_EQ(lines[0], c.stored + "\r");
  }
}

TEST(SourceTest, CommentsAndDirectivesStoreNoLines) {
  // Five lines of directives and comments, one of them a comment with no text, and nothing is
  // stored.
  EXPECT_TRUE(StoredLines(".# a comment\n.#\n.title x\n.info y\n.margin 2\n").empty());
  EXPECT_EQ(StoredLines("a\nb").size(), 2u);  // no newline after the last line
  // The second newline ends an empty line, which is stored. Nothing follows it, so there is no
  // third line.
  EXPECT_EQ(StoredLines("a\n\n").size(), 2u);
}

// A text line longer than six bytes for every byte a book can hold would
// alone pass the text's limit: it is an error that ends the reading (the
// bad form after it is not read); a comment may be as long as it likes.
TEST(SourceTest, ALineTooLongForAnyBookEndsTheReading) {
  const std::string longest(makebook::kLongestLine, 'x');
  // One byte over the limit. The line before it is kept, and {bad} after it would give a second
  // message if reading went on.
  const makebook::ParsedBook too_long = ParseBook("ok\n" + longest + "x\n{bad}\n");
  EXPECT_EQ(makebook_test::Messages(too_long.diagnostics),
            std::vector<std::string>{
                "book:2: error: the line is more than 387,072 bytes long: stored, it alone would "
                "take more than the 64,512 bytes of a book's whole text; makebook read no "
                "further"});
  // over_limits tells a caller that the reading stopped early, so the book holds just the part
  // before the long line.
  EXPECT_TRUE(too_long.over_limits);
  EXPECT_EQ(too_long.book.lines.size(), 1u);
  // A line of exactly the limit is accepted. The comment after it is two bytes over, because of
  // its ".#", and is still no error.
  const makebook::ParsedBook longest_read = ParseBook(longest + "\n.#" + longest + "\n");
  EXPECT_FALSE(longest_read.over_limits);
  ASSERT_EQ(longest_read.book.lines.size(), 1u);
  // A run of x matches no fragment, so nothing is compressed and the closing 0x0D adds the one
  // extra byte.
  EXPECT_EQ(longest_read.book.lines[0].stored.size(), makebook::kLongestLine + 1);
  // The first part of a longer source ends after its last whole line.
  EXPECT_EQ(makebook::EndOfWholeLines("a\nbc\nde"), 5u);
  // With no newline at all there is no whole line to end after, so the full length, 3, is
  // returned. In the line above, the last newline is at index 4 and the result is the position
  // after it, 5.
  EXPECT_EQ(makebook::EndOfWholeLines("abc"), 3u);
}

TEST(SourceTest, BadSourcesNameLineAndColumn) {
  // For a text that is too long, the column is that of the first character over the limit. ".title
  // " takes 7 columns, so character 31 of the title stands at 7 + 31 = 38; ".menu-title " takes
  // 12, so character 41 stands at 53. For a bad value it is where the value starts after any
  // blanks: the 5 in ".margin  5x" is at 10. A missing value is reported just past the word, at 8
  // for ".margin".
  const struct {
    const char* name;
    // Each source holds a single fault, since the loop expects exactly one message. Where a zero
    // byte comes first, the length is given explicitly, or the string would be empty.
    std::string source;
    // The whole message, compared exactly, so a change of wording in the parser has to be made
    // here too. An error about an empty section names only a line, that of its directive, because
    // it is noticed later, at the next section or at the end of the book.
    std::string message;
  } cases[] = {
      {"unknown directive", "x\n.foo bar\n",
       "book:2:1: error: unknown directive \".foo\" (write \"..\" to start a text line with "
       "\".\")"},
      {"directive names are lower case", ".Title x\n",
       "book:1:1: error: unknown directive \".Title\" (write \"..\" to start a text line with "
       "\".\")"},
      {"colour scheme too large", ".colours 19\nx\n",
       "book:1:10: error: .colours takes a number from 0 to 18, not \"19\""},
      {"margin not a number", ".margin  5x\nx\n",
       "book:1:10: error: .margin takes a number from 0 to 80, not \"5x\""},
      {"margin missing", ".margin\nx\n",
       "book:1:8: error: .margin takes a number from 0 to 80, not \"\""},
      {"menu style above a byte", ".menu-style 256\nx\n",
       "book:1:13: error: .menu-style takes a number from 0 to 255, not \"256\""},
      {"output word", ".output all\nx\n",
       "book:1:9: error: .output takes none, print, file or both, not \"all\""},
      {"setting given twice", ".margin 1\nx\n.margin 2\n",
       "book:3:1: error: .margin is given twice (first at line 1)"},
      {"title over 30", ".title 1234567890123456789012345678901\nx\n",
       "book:1:38: error: the title is 31 characters long, 1 over the limit of 30"},
      {"menu title over 40", ".menu-title " + std::string(42, 'm') + "\nx\n",
       "book:1:53: error: a menu title is 42 characters long, 2 over the limit of 40"},
      {"info line over 58", ".info " + std::string(59, 'i') + "\nx\n",
       "book:1:65: error: an information line is 59 characters long, 1 over the limit of 58"},
      {"section name over 40", ".section " + std::string(41, 's') + "\nx\n",
       "book:1:50: error: a section name is 41 characters long, 1 over the limit of 40"},
      {"section without a name", ".section  \nx\n", "book:1:10: error: .section needs a name"},
      {"section at the end", "x\n.section Last\n",
       "book:2: error: section \"Last\" holds no lines: the book ends before its first line"},
      {"section followed by a section", ".section A\n.section B\nx\n",
       "book:1: error: section \"A\" holds no lines: the next section starts before its first "
       "line"},
      {"character without a code", "price 5 \u20AC\n",
       "book:1:9: error: \"\u20AC\" (U+20AC) has no code in code page 437; write \"EUR\" instead "
       "(--transliterate does it)"},
      {"character without a code in a title", ".title \u2603\nx\n",
       "book:1:8: error: \"\u2603\" (U+2603) has no code in code page 437"},
      {"not UTF-8",
       "ab\xFF"
       "c\n",
       "book:1:3: error: the source is not UTF-8 here (byte 0xFF)"},
      {"unknown inline form", "a {x} b\n",
       "book:1:3: error: unknown inline form \"{x}\"; the forms are {b} {/b} {i} {/i} {u} {/u} "
       "{ff}, and {{ stands for \"{\""},
      {"lone brace", "a { b\n",
       "book:1:3: error: unknown inline form \"{\"; the forms are {b} {/b} {i} {/i} {u} {/u} "
       "{ff}, and {{ stands for \"{\""},
      {"inline forms are lower case", "{B}\n",
       "book:1:1: error: unknown inline form \"{B}\"; the forms are {b} {/b} {i} {/i} {u} {/u} "
       "{ff}, and {{ stands for \"{\""},
      {"glyph of an emphasis code", "x \u2665\n",
       "book:1:3: error: \"\u2665\" (U+2665, code 0x03) cannot stand in a text line: that byte "
       "is the underline-on code; write {u}"},
      {"glyph of bold on", "\u2660\n",
       "book:1:1: error: \"\u2660\" (U+2660, code 0x06) cannot stand in a text line: that byte "
       "is the bold-on code; write {b}"},
      {"glyph of italic off", "ab\u25C4\n",
       "book:1:3: error: \"\u25C4\" (U+25C4, code 0x11) cannot stand in a text line: that byte "
       "is the italic-off code; write {/i}"},
      {"glyph of the tab", "\u25CB\n",
       "book:1:1: error: \"\u25CB\" (U+25CB, code 0x09) cannot stand in a text line: that byte "
       "is the tab; write a tab character"},
      {"form feed character", "a\fb\n",
       "book:1:2: error: U+000C (code 0x0C) cannot stand in a text line: that byte is the form "
       "feed; write {ff}"},
      {"carriage return inside a line", "ab\rc\n",
       "book:1:3: error: U+000D (code 0x0D) cannot stand in a text line: it would end the "
       "stored line"},
      {"glyph of the line end", "\u266A\n",
       "book:1:1: error: \"\u266A\" (U+266A, code 0x0D) cannot stand in a text line: it would "
       "end the stored line"},
      {"raw marker first", "\u263A smile\n",
       "book:1:1: error: \"\u263A\" (U+263A, code 0x01) cannot start a text line: that byte "
       "marks a raw line"},
      {"coloured drawing marker first", "\u2190 left\n",
       "book:1:1: error: \"\u2190\" (U+2190, code 0x1B) cannot start a text line: that byte "
       "marks a coloured drawing line"},
      {"plain drawing marker first", std::string("\0x\n", 3),
       "book:1:1: error: U+0000 (code 0x00) cannot start a text line: that byte marks a plain "
       "drawing line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // CompileMessages is used instead of ParseBook, so each fault is seen as a message of a full
    // compilation.
    const std::vector<std::string> messages = CompileMessages(c.source);
    // The conditional keeps the failure text from indexing an empty list when no message came.
    ASSERT_EQ(messages.size(), 1u) << (messages.empty() ? "no message" : messages[0]);
    EXPECT_EQ(messages[0], c.message);
  }
}

TEST(SourceTest, EveryBadLineIsReportedInOrder) {
  const std::vector<std::string> messages =
      CompileMessages("good\n.colours 99\ngood\nbad {q}\n.section\n");
  // The nameless .section at the end counts once: it is not reported a second time as a section
  // without lines.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_TRUE(messages[0].starts_with("book:2:10: error: .colours")) << messages[0];
  EXPECT_TRUE(messages[1].starts_with("book:4:5: error: unknown inline form")) << messages[1];
  EXPECT_TRUE(messages[2].starts_with("book:5:9: error: .section needs a name")) << messages[2];
}

TEST(SourceTest, ColumnsCountCharactersNotBytes) {
  // Three two-byte characters before the fault.
  EXPECT_EQ(CompileMessages("\u00E9\u00E9\u00E9{z}\n")[0].substr(0, 11), "book:1:4: e");
}

}  // namespace
