// HTML in Markdown shows what a browser shows of it: each construct of HTML
// blocks and of tags among the text against the book source lines it makes,
// and the warnings, at their Markdown lines, for what only a browser shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "makebook/formats/markdown.h"
#include "test_helpers.h"

namespace {

using makebook::ConvertMarkdown;
using makebook_test::Messages;

// The book source lines of a Markdown text after its settings, and the
// messages of converting it.
struct Converted {
  // Blank lines are kept as empty strings, so the expected lists also pin the spacing between
  // blocks.
  std::vector<std::string> lines;
  std::vector<std::string> messages;
};

// Converts with an empty second argument and cuts the source at its line ends. Messages are
// collected before the lines are, and none are filtered out.
Converted Convert(const std::string& markdown) {
  const makebook::MarkdownSource converted = ConvertMarkdown(markdown, {});
  Converted out{{}, Messages(converted.diagnostics)};
  size_t at = 0;
  while (at < converted.source.size()) {
    // The loop counts on the source ending in a line end: after the last line, at then equals the
    // size and the loop stops.
    const size_t end = converted.source.find('\n', at);
    const std::string line = converted.source.substr(at, end - at);
    at = end + 1;
    // Only comment and title lines are dropped. Other commands pass through, which the case of a
    // rule needs in order to see its .draw line.
    if (!line.starts_with(".#") && !line.starts_with(".title") && !line.starts_with(".menu-title"))
      out.lines.push_back(line);
  }
  return out;
}

struct Case {
  const char* name;
  std::string markdown;
  std::vector<std::string> lines;
  // Empty unless a case sets it, and it is compared all the same: a case that names no messages
  // demands that the conversion gives none.
  std::vector<std::string> messages = {};
};

// Both lists are compared whole, so an extra or missing line fails as well as a wrong one. The
// expectations don't stop the test, so the remaining cases still run, and the trace tells which
// one failed.
void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  const Converted converted = Convert(c.markdown);
  EXPECT_EQ(converted.lines, c.lines);
  EXPECT_EQ(converted.messages, c.messages);
}

// The book markup names one face at a time: in a bold heading, {i} takes over from {b}, and the
// end of the emphasis is written as {b} again, not as {/i}. Code, keys and links share {u}. A note
// number stands outside the underline, so a link inside code closes {u} before [1] and opens it
// again after. Of blanks on both sides of a tag the first one stays: " <b> bold </b> end" gives "
// {b}bold {/b}end". Preformatted lines keep their own blanks and get two more in front.
TEST(RawHtmlTest, BlocksShowTheirText) {
  const Case cases[] = {
      {"a centred banner of a picture",
       "<p align=\"center\"><img alt=\"Logo\" src=\"logo.png\" width=\"200\"></p>\n",
       {"Logo"}},
      {"a picture without alternative text shows nothing", "<div><img src=\"a.png\"></div>\n", {}},
      {"paragraphs, divisions and line breaks",
       "<div>one<br>two<p>three</p>four</div>\n\nafter\n",
       {"one", "two", "", "three", "", "four", "", "after"}},
      {"runs of blanks are one space, none at a line's ends",
       "<p>\n  spread   over\n\tlines  <b> bold </b> end \n</p>\n",
       {"spread over lines {b}bold {/b}end"}},
      {"entities", "<p>Tom &amp; Jerry &lt;3 caf&eacute;</p>\n", {"Tom & Jerry <3 café"}},
      {"no-break spaces stay, but not at the end", "<p>a&nbsp;b &nbsp;</p>\n", {"a\u00A0b"}},
      {"emphasis, code and a link with its note",
       "<p><strong>S</strong> <i>i</i> <code>c  d</code> <kbd>Ctrl</kbd> "
       "<a href=\"https://example.org/x?a=1&amp;b=2\">site</a></p>\n",
       {"{b}S{/b} {i}i{/i} {u}c d{/u} {u}Ctrl{/u} {u}site{/u}[1]", "",
        "[1] https://example.org/x?a=1&b=2"}},
      {"a code element keeps the links in it",
       "<p><code>run  <a href=\"https://x.example\">x</a> now</code></p>\n",
       {"{u}run x{/u}[1]{u} now{/u}", "", "[1] https://x.example"}},
      {"a link that shows nothing shows its title",
       "<a title=\"The demo\" href=\"https://v.example\">\n  <img src=\"v.png\">\n</a>\n",
       {"{u}The demo{/u}[1]", "", "[1] https://v.example"}},
      {"line breaks before the text of a paragraph", "<p><br><br/>\ntext</p>\n", {"text"}},
      {"a link with nothing to show is left out, an anchor shows its text",
       "<p><a href=\"https://ci.example\"><img src=\"badge.svg\"></a> <a "
       "name=\"top\">Top</a></p>\n",
       {"Top"}},
      {"comments, scripts and styles show nothing",
       "<!-- a comment\nof two lines -->\n\n<script>var x = \"<b>\";</script>\n\n"
       "<style>p { color: red }</style>\n\ntext\n",
       {"text"}},
      {"headings as Markdown headings",
       "text\n\n<h3 align=\"center\">A <em>small</em> heading</h3>\n",
       {"text", "", "{b}A {i}small{b} heading{/b}"}},
      {"a list, a quote and preformatted text",
       "<ul>\n<li>one</li>\n<li>two <b>2</b></li>\n</ul>\n<ol start=\"3\"><li>three</li></ol>\n"
       "<blockquote>quoted</blockquote>\n<pre>\n  code\n    kept</pre>\n",
       {"* one", "* two {b}2{/b}", "", "3. three", "", "│ quoted", "", "    code", "      kept"}},
      {"a rule", "<p>above</p><hr><p>below</p>\n", {"above", "", ".draw 78*─", "", "below"}},
  };
  // Each case is converted on its own, so its notes start again at [1].
  for (const Case& c : cases) Check(c);
}

// In the first case the blank line after the summary ends the HTML block, so the text up to the
// end tag is read as Markdown, and the end tag itself must leave no extra blank line. In the
// second, everything is in one HTML block, and the result has the same shape. The emphasis ends
// together with the summary, so {/i} closes it without going back to {b}.
TEST(RawHtmlTest, DetailsAreABoldSummaryAndTheirContent) {
  const Case cases[] = {
      {"Markdown between the tags",
       "<details>\n<summary>Read <i>this</i></summary>\n\nMarkdown *inside* it.\n\n"
       "</details>\n\nafter\n",
       {"{b}Read {i}this{/i}", "", "Markdown {i}inside{/i} it.", "", "after"}},
      {"all in HTML",
       "<details><summary>Note</summary><p>The text.</p></details>\n",
       {"{b}Note{/b}", "", "The text."}},
  };
  for (const Case& c : cases) Check(c);
}

// Column widths count what is shown, not the markup: {b}Name{/b} is 4 wide, and a blank on each
// side makes 6 strokes. Note numbers do count, so "Ann Lee[1]" is 10 wide and "docs" is centred
// with 3 more blanks on each side. Without a header row no rules are drawn between rows until a
// row takes two lines; then they are needed to tell where a row ends. A spanning cell fills its
// first column and leaves the other empty.
TEST(RawHtmlTest, TablesAreDrawnAsMarkdownTables) {
  const Case cases[] = {
      {"a header row of <th>, alignment and an empty cell",
       "<table>\n<thead><tr><th>Name</th><th align=\"right\">Size</th></tr></thead>\n"
       "<tbody>\n<tr><td>a</td><td>10</td></tr>\n<tr><td>bb</td></tr>\n</tbody>\n</table>\n",
       {"┌──────┬──────┐", "│ {b}Name{/b} │ {b}Size{/b} │", "├──────┼──────┤", "│ a    │   10 │",
        "│ bb   │      │", "└──────┴──────┘"}},
      {"no header row: no rule under the first row",
       "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>\n",
       {"┌───┬───┐", "│ a │ b │", "│ c │ d │", "└───┴───┘"}},
      {"no header row, and a row of two lines: every row is ruled off",
       "<table><tr><td>a<br>b</td></tr><tr><td>c</td></tr></table>\n",
       {"┌───┐", "│ a │", "│ b │", "├───┤", "│ c │", "└───┘"}},
      {"a caption, a spanning cell and a <th> that heads a row",
       "<table><caption>Sizes</caption>"
       "<tr><td colspan=\"2\">both</td></tr><tr><th>x</th><td>1</td></tr></table>\n",
       {"Sizes", "", "┌──────┬───┐", "│ both │   │", "│ {b}x{/b}    │ 1 │", "└──────┴───┘"}},
      // A face over its name, as lists of contributors have them: the
      // picture's alternative text says the name again and is left out. A
      // link to an anchor that no heading has keeps its text, without a note.
      {"a contributor: line breaks in a cell, links with their notes",
       "<table>\n  <tr>\n    <td align=\"center\"><a href=\"https://ann.example\">"
       "<img src=\"ann.png\" width=\"100px;\" alt=\"Ann Lee\"/><br /><sub><b>Ann Lee</b></sub></a>"
       "<br /><a href=\"#docs-ann\" title=\"Documentation\">docs</a></td>\n"
       "    <td align=\"center\"><img src=\"bo.png\" alt=\"face\"/><br />Bo</td>\n  </tr>\n"
       "</table>\n",
       {"┌────────────┬──────┐", "│ {b}Ann Lee{/b}[1] │ face │", "│    docs    │  Bo  │",
        "└────────────┴──────┘", "", "[1] https://ann.example"},
       {"book:2: warning: the link to \"#docs-ann\" names no heading of the book; its text "
        "stays, without a note"}},
      {"a tag in a cell of a Markdown table",
       "| a |\n|---|\n| x<br>y |\n",
       {"┌───┐", "│ {b}a{/b} │", "├───┤", "│ x │", "│ y │", "└───┘"}},
      {"cells that hold Markdown: the Markdown stands as it is, the empty table goes",
       "<table>\n<tr>\n<td>\n\n**Bold** text\n\n</td>\n</tr>\n</table>\n\nafter\n",
       {"{b}Bold{/b} text", "", "after"}},
      {"what stands in a table but in no cell comes before it",
       "<table>stray<tr><td>a</td></tr></table>\n",
       {"stray", "", "┌───┐", "│ a │", "└───┘"}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(RawHtmlTest, TagsAmongTheTextKeepTheTextBetweenThem) {
  const Case cases[] = {
      {"emphasis, a link and a line break",
       "Press <kbd>Ctrl</kbd>+<kbd>C</kbd>, <b>bold *and* more</b>, "
       "<a href=\"https://example.org\">the site</a><br>next line\n",
       {"Press {u}Ctrl{/u}+{u}C{/u}, {b}bold {i}and{b} more{/b}, {u}the site{/u}[1]", "next line",
        "", "[1] https://example.org"}},
      {"a link that shows nothing shows its title",
       "see <a href=\"https://v.example\" title=\"the video\"><img src=\"v.png\"></a>\n",
       {"see {u}the video{/u}[1]", "", "[1] https://v.example"}},
      {"a link of only emoji shows its title; without one it is left out, note and all",
       "a <a href=\"https://d.example\" title=\"Docs\">📖</a> and "
       "<a href=\"https://e.example\">🎨</a> [🌍](https://w.example \"World\") "
       "[💻](https://c.example)\n",
       {"a {u}Docs{/u}[1] and {u}World{/u}[2]", "", "[1] https://d.example",
        "[2] https://w.example"},
       {"book:1:44: warning: 4 characters have no glyph in code page 437 and are left out, the "
        "first here: \"📖\" (U+1F4D6); --verbose names every one"}},
      {"blanks at the end of a link's text stand after its note",
       "x <a href=\"https://a.example\">\n  <img alt=\"A\">\n</a>\n<a "
       "href=\"https://b.example\">B</a> "
       "[C ](https://c.example)and\n",
       {"x {u}A{/u}[1] {u}B{/u}[2] {u}C{/u}[3] and", "", "[1] https://a.example",
        "[2] https://b.example", "[3] https://c.example"}},
      {"a code element keeps the links in it",
       "<code>a [b](https://b.example)</code>\n",
       {"{u}a b{/u}[1]", "", "[1] https://b.example"}},
      {"a comment between blanks leaves one", "one <!-- not shown --> two\n", {"one two"}},
      {"a tag that is never closed holds the rest", "a <em>b\nc\n\nd\n", {"a {i}b c{/i}", "", "d"}},
      {"an end tag that was never opened", "a</b> b\n", {"a b"}},
      {"tags cross: the outer end tag closes the inner",
       "<b>a <i>b</b> c</i>\n",
       {"{b}a {i}b{/i} c"}},
      {"a picture's text, and a script among the text",
       "x <img alt=\"pic\" src=\"p.png\"> "
       "<script>hidden()</script>y\n",
       {"x pic y"}},
      {"block tags among the text break the line",
       "one <div>two</div> three <br>\n",
       {"one", "two", "three"}},
      {"a heading's tags", "## A <code>name</code> <sup>2</sup>\n", {"{b}A {u}name{b} 2{/b}"}},
  };
  for (const Case& c : cases) Check(c);
}

// The source is read directly here because Convert drops the .title line. The picture's empty
// alternative text must add nothing to the title, and the two second-level headings must become
// sections.
TEST(RawHtmlTest, AnHtmlHeadingFirstIsTheTitle) {
  const std::string source =
      ConvertMarkdown(
          "<h1 align=\"center\">\n  <img src=\"logo.svg\" alt=\"\">\n  Tool\n</h1>\n\n"
          "## One\n\nx\n\n## Two\n\ny\n",
          {})
          .source;
  // The line end in the searched text makes sure that the title stops at "Tool", without the
  // blanks or line ends that surround it in the HTML.
  EXPECT_NE(source.find(".title Tool\n"), std::string::npos) << source;
  EXPECT_NE(source.find(".section One\n"), std::string::npos) << source;
}

TEST(RawHtmlTest, WhatOnlyABrowserShowsIsWarnedAboutAtItsLine) {
  const Case cases[] = {
      {"a frame and a video in a block",
       "text\n\n<div>\n<iframe src=\"https://video.example/1\"></iframe>\n"
       "<video src=\"v.mp4\" controls></video></div>\n",
       {"text"},
       {"book:4: warning: the <iframe> is left out of the book: it has no text to show",
        "book:5: warning: the <video> is left out of the book: it has no text to show"}},
      {"a video with text shows the text",
       "<video src=\"v.mp4\">Your browser cannot play <a href=\"v.mp4\">the video</a>.</video>\n",
       {"Your browser cannot play {u}the video{/u}[1].", "", "[1] v.mp4"}},
      {"among the text",
       "one\ntwo <audio src=\"a.ogg\"></audio> <embed src=\"x.swf\"> three\n",
       {"one two three"},
       {"book:2: warning: the <audio> is left out of the book: it has no text to show",
        "book:2: warning: the <embed> is left out of the book: it has no text to show"}},
  };
  // The lines are checked along with the warnings: an element that is left out must leave neither
  // an empty line nor a second blank, so "two" and "three" stand one blank apart.
  for (const Case& c : cases) Check(c);
}

}  // namespace
