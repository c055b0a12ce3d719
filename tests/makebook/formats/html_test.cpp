// The web page of a book: the titles, the table of contents, the lines in
// their colours with HTML's special characters escaped, nothing from outside;
// every line in its row, an empty first one too; the refusal for a book
// without file output; and pages as headless Chromium reads them.
#include "makebook/formats/html.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "makebook/cli/commands.h"
#include "makebook/formats/markdown.h"
#include "makebook/source/utf8.h"
#include "manuscript/line_decoding.h"
#include "test_helpers.h"

namespace {

namespace fs = std::filesystem;
using makebook::MarkdownOptions;
using makebook_test::ReadText;
using makebook_test::WriteText;

std::string PageOf(const std::string& source) {
  const std::vector<uint8_t> block = makebook::CompileBook(source).block;
  EXPECT_FALSE(block.empty()) << makebook_test::CompileMessages(source)[0];
  return block.empty() ? "" : makebook::BookPage(block);
}

// makebook html INPUT -o OUTPUT: the exit code, with the messages in err.
int MakePage(const std::string& input, const std::string& output, std::string* err = nullptr) {
  makebook::Options o;
  o.command = makebook::Command::kHtml;
  o.input = input;
  o.output = output;
  std::ostringstream out, messages;
  const int result = makebook::RunCommand(o, out, messages);
  if (err) *err = messages.str();
  return result;
}

bool Holds(const std::string& page, const std::string& part) {
  return page.find(part) != std::string::npos;
}

TEST(HtmlTest, PageHoldsTitlesContentsAndLines) {
  const std::string page = PageOf(
      ".title Tom & <Jerry>\n"
      ".menu-title First \"menu\" title\n"
      ".menu-title Second\n"
      ".margin 1\n"
      "Before the sections\n"
      ".section One & only\n"
      "a {b}bold{/b} word ~ <tag> & \"quoted\"\n"
      "-C-on screen only\n"
      ".section Two\n"
      "[X:pic.exe a.pcx]Press X\n"
      "\xE2\x96\x91 shade and \xC3\xA9\n"
      ".draw 1E:3*\xE2\x96\x88\n");
  const std::vector<std::string> parts = {
      "<!DOCTYPE html>\n<html lang=\"en\">",
      "<meta charset=\"utf-8\">\n<title>Tom &amp; &lt;Jerry&gt;</title>",
      "<h1>Tom &amp; &lt;Jerry&gt;</h1>\n<p>First &quot;menu&quot; title</p>\n<p>Second</p>",
      "<li><a href=\"#section-1\">One &amp; only</a></li>\n<li><a href=\"#section-2\">Two</a></li>",
      "<main>\n<pre>\n Before the sections\n</pre>",
      "<h2 id=\"section-1\">One &amp; only</h2>\n<pre>\n a <span class=\"a0e\">bold</span> word  "
      "&lt;tag&gt; &amp; &quot;quoted&quot;\n on screen only\n</pre>",
      "<h2 id=\"section-2\">Two</h2>\n<pre>\n Press X\n ░ shade and é\n"
      "<span class=\"a1e\">███</span>\n</pre>",
      // Scheme 0: grey on black, bold yellow; the bars of the headings black on grey.
      "body{margin:0;padding:1em;font-family:monospace;color:#AAAAAA;background-color:#000000}",
      "header,nav h2,section h2{color:#000000;background-color:#AAAAAA;",
      ".a0e{color:#FFFF55;background-color:#000000}",
      ".a1e{color:#FFFF55;background-color:#0000AA}",
  };
  for (const std::string& part : parts) {
    SCOPED_TRACE(part);
    EXPECT_TRUE(Holds(page, part)) << page;
  }
  for (const char* outside : {"<link", "<script", "<img", "url(", "src=", "http"}) {
    EXPECT_FALSE(Holds(page, outside)) << outside;
  }
}

TEST(HtmlTest, ABookWithoutSectionsIsOneBlockOfLines) {
  const std::string page = PageOf(".colours 10\nonly\nlines\n");
  EXPECT_FALSE(Holds(page, "<nav>"));
  EXPECT_TRUE(Holds(page, "<main>\n<pre>\nonly\nlines\n</pre>\n</main>")) << page;
  EXPECT_TRUE(Holds(page, "color:#FFFFFF;background-color:#0000AA}")) << page;  // scheme 10
  EXPECT_TRUE(Holds(page, "<title>Book</title>"));
}

// The text of each <pre> of a page as an HTML parser reads it: a newline
// right after the open tag is dropped.
std::vector<std::string> PreTexts(const std::string& page) {
  std::vector<std::string> out;
  for (size_t at = page.find("<pre>"); at != std::string::npos; at = page.find("<pre>", at)) {
    at += 5;
    if (page.compare(at, 1, "\n") == 0) ++at;
    const size_t end = page.find("</pre>", at);
    out.push_back(page.substr(at, end - at));
  }
  return out;
}

TEST(HtmlTest, EveryLineKeepsItsRowEvenAnEmptyFirstOne) {
  const struct {
    const char* name;
    std::string source;
    std::vector<std::string> pres;
  } cases[] = {
      {"text first", "x\n", {"x\n"}},
      {"the page starts with an empty line", "\nfirst\n", {"\nfirst\n"}},
      {"two empty lines", "\n\nx\n", {"\n\nx\n"}},
      {"a section starts with an empty line",
       "before\n.section One\n\nafter\n.section Two\nx\n",
       {"before\n", "\nafter\n", "x\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PreTexts(PageOf(c.source)), c.pres);
  }
}

TEST(HtmlTest, OnlyABookThatAllowsFileOutputMakesAPage) {
  const struct {
    const char* word;
    bool allowed;
  } cases[] = {{"none", false}, {"print", false}, {"file", true}, {"both", true}};
  makebook_test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    WriteText(dir / "b.book", std::string(".output ") + c.word + "\ntext\n");
    std::string err;
    EXPECT_EQ(MakePage(dir / "b.book", dir / "b.html", &err), c.allowed ? 0 : 1);
    EXPECT_EQ(fs::exists(dir / "b.html"), c.allowed);
    if (!c.allowed) {
      EXPECT_EQ(err, dir / "b.book" +
                         ": error: the book allows no output to a file, so makebook makes "
                         "no web page of it\n");
    }
    fs::remove(dir / "b.html");
  }
}

TEST(HtmlTest, ImagesProgramsAndSourcesAllMakeThePage) {
  makebook_test::TempDir dir;
  const std::string source = "Line\n.section S\nText\n";
  WriteText(dir / "b.book", source);
  WriteText(dir / "b.txt", source);
  WriteText(dir / "b.md", "# T\n\n## S\n\nText\n\n## U\n\nMore\n");
  const std::vector<uint8_t> block = makebook::CompileBook(source).block;
  WriteText(dir / "b.img", std::string(block.begin(), block.end()));
  const struct {
    const char* input;
    const char* holds;
  } cases[] = {
      {"b.book", "<pre>\nText\n</pre>"},
      {"b.txt", "<pre>\nText\n</pre>"},  // no block, no NUL byte: a source
      {"b.img", "<pre>\nText\n</pre>"},
      {"b.md", "<h2 id=\"section-2\">U</h2>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    std::string err;
    ASSERT_EQ(MakePage(dir / c.input, dir / "page.html", &err), 0) << err;
    EXPECT_TRUE(Holds(ReadText(dir / "page.html"), c.holds)) << ReadText(dir / "page.html");
  }
  WriteText(dir / "junk.bin", std::string("\0\1\2", 3));
  std::string err;
  EXPECT_EQ(MakePage(dir / "junk.bin", dir / "page2.html", &err), 1);
  EXPECT_TRUE(err.starts_with(dir / "junk.bin" + ": error: ")) << err;
  EXPECT_FALSE(fs::exists(dir / "page2.html"));
}

// The links of Markdown: a link's text links to its address when that is a
// web or mail address (escaped as an attribute), the mark to its note, the
// note back to the mark; ids are a section's own (the text before "## One"
// is the first section).
TEST(HtmlTest, MarkdownLinksAreLinksAndNotesLinkBackToTheirMarks) {
  MarkdownOptions options;
  options.width = 40;
  const makebook::MarkdownCompilation built = makebook::CompileMarkdown(
      "Text [site](https://example.org/?a=1&b=2), [mail](MAILTO:me@example.org),\n"
      "[file](ftp://files.example/f), [js](javascript:alert(1)), [page](other.md),\n"
      "[quoted](<https://example.org/?q=\"x\">).\n\n"
      "## One\n\n[again](https://example.org/?a=1&b=2) and [a text long enough to wrap at "
      "the end](http://wrap.example/).\n\n## Two\n\nx\n",
      options);
  ASSERT_FALSE(built.compilation.block.empty());
  const std::string page = makebook::BookPage(built.compilation.block);
  const struct {
    const char* name;
    const char* holds;
  } cases[] = {
      {"a web address",
       "<a href=\"https://example.org/?a=1&amp;b=2\"><span class=\"a0f\">site</span></a>"
       "<a id=\"section-1-mark-1\" href=\"#section-1-note-1\">[1]</a>"},
      {"a mail address, its scheme in capitals",
       "<a href=\"MAILTO:me@example.org\"><span class=\"a0f\">mail</span></a>"
       "<a id=\"section-1-mark-2\" href=\"#section-1-note-2\">[2]</a>"},
      {"another scheme: text, the mark still a link",
       ", <span class=\"a0f\">file</span><a id=\"section-1-mark-3\" "
       "href=\"#section-1-note-3\">[3]</a>"},
      {"a quote in an address",
       "<a href=\"https://example.org/?q=&quot;x&quot;\"><span class=\"a0f\">quoted</span></a>"},
      {"the note links back, and its address",
       "\n<a id=\"section-1-note-1\" href=\"#section-1-mark-1\">[1]</a> <a "
       "href=\"https://example.org/?a=1&amp;b=2\">https://example.org/?a=1&amp;b=2</a>\n"},
      {"the note of another scheme",
       "\n<a id=\"section-1-note-3\" href=\"#section-1-mark-3\">[3]</a> ftp://files.example/f\n"},
      {"a relative address",
       "<a id=\"section-1-note-5\" href=\"#section-1-mark-5\">[5]</a> other.md\n"},
      {"a section's own ids",
       "<a href=\"https://example.org/?a=1&amp;b=2\"><span class=\"a0f\">again</span></a>"
       "<a id=\"section-2-mark-1\" href=\"#section-2-note-1\">[1]</a>"},
      {"a text that wraps links on both lines",
       "<a href=\"http://wrap.example/\"><span class=\"a0f\">a text long enough to "
       "wrap</span></a>\n<a href=\"http://wrap.example/\"><span class=\"a0f\">at the "
       "end</span></a><a id=\"section-2-mark-2\" href=\"#section-2-note-2\">[2]</a>.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Holds(page, c.holds)) << page;
  }
  for (const char* never : {"href=\"ftp:", "href=\"javascript:", "href=\"other.md"}) {
    EXPECT_FALSE(Holds(page, never)) << never;
  }
}

// In a book source the same forms: the notes that end a section after an
// empty line are found by their form alone; a mark is one only after the
// underlined text of a link, and notes are notes only at the end.
TEST(HtmlTest, NotesAreTheNumberedLinesThatEndASection) {
  const struct {
    const char* name;
    std::string source;
    std::string holds;
  } cases[] = {
      {"a list of references", ".section S\nsee [1] here\n\n[1] https://example.org\n",
       "see [1] here\n\n<a id=\"section-1-note-1\">[1]</a> "
       "<a href=\"https://example.org\">https://example.org</a>\n"},
      {"notes with more text after them",
       ".section S\n{u}x{/u}[1]\n\n[1] https://example.org\nmore\n",
       "<span class=\"a0f\">x</span>[1]\n\n[1] https://example.org\nmore\n"},
      {"notes that do not count from 1", ".section S\n{u}x{/u}[2]\n\n[2] https://example.org\n",
       "<span class=\"a0f\">x</span>[2]\n\n[2] https://example.org\n"},
      {"notes with no empty line before them", ".section S\n{u}x{/u}[1]\n[1] https://example.org\n",
       "<span class=\"a0f\">x</span>[1]\n[1] https://example.org\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = PageOf(c.source);
    EXPECT_TRUE(Holds(page, c.holds)) << page;
  }
}

// ---- Headless Chromium ------------------------------------------------------------

std::string BuildDir() {
  if (const char* dir = std::getenv("BOOK_BUILD_DIR")) return dir;
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path().string();
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Text as the browser writes it back in a DOM dump.
std::string DomText(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// A line of the guide that the page shows as one run of text: no emphasis,
// no prefix, no page-break mark, not a drawing line, some words.
std::string SampleLine(manuscript::Manuscript& m) {
  for (uint16_t n = 1; n <= manuscript::LineCount(m); ++n) {
    const std::string kept = manuscript::LineText(m, n, true);
    if (manuscript::IsDrawing(manuscript::KindOfLine(m, n)) ||
        kept != manuscript::LineText(m, n, false) || kept.size() < 30)
      continue;
    if (kept.starts_with("-C-") || kept.starts_with("[X") || kept.find('~') != std::string::npos)
      continue;
    return std::string(manuscript::LeftMargin(m), ' ') + makebook::Cp437ToUtf8(kept);
  }
  return {};
}

// The page as headless Chromium reads it, written back as HTML: a fresh
// profile in dir, nothing fetched, no sandbox only where it cannot work (as
// root). Empty, with a failure, when Chromium fails.
std::string ChromiumDom(const makebook_test::TempDir& dir, const std::string& page) {
  const std::string command =
      "chromium --headless --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync "
      "--user-data-dir=" +
      Quoted(dir / "profile") + " $([ \"$(id -u)\" = 0 ] && echo --no-sandbox) --dump-dom " +
      Quoted("file://" + page) + " >" + Quoted(dir / "dom.html") + " 2>" +
      Quoted(dir / "chromium.log");
  const int status = std::system(command.c_str());
  const std::string dom = ReadText(dir / "dom.html");
  if (status != 0 || dom.empty()) ADD_FAILURE() << ReadText(dir / "chromium.log");
  return status == 0 ? dom : "";
}

TEST(HtmlTest, ChromiumFindsTheSectionsAndTheLinesOfTheGuide) {
  const std::string guide = BuildDir() + "/books/guide.img";
  ASSERT_TRUE(fs::exists(guide)) << guide << " is missing: build the guide_image target";
  makebook_test::TempDir dir;
  std::string err;
  ASSERT_EQ(MakePage(guide, dir / "guide.html", &err), 0) << err;
  const std::string dom = ChromiumDom(dir, dir / "guide.html");
  ASSERT_FALSE(dom.empty());

  const std::string image = ReadText(guide);
  manuscript::Manuscript m =
      manuscript::Open(std::span(reinterpret_cast<const uint8_t*>(image.data()), image.size()));
  ASSERT_GE(manuscript::SectionNameCount(m), 2);
  for (int i = 1; i <= manuscript::SectionNameCount(m); ++i) {
    const std::string name = DomText(makebook::Cp437ToUtf8(manuscript::SectionName(m, i)));
    const std::string id = "section-" + std::to_string(i);
    SCOPED_TRACE(name);
    EXPECT_TRUE(Holds(dom, "<a href=\"#" + id + "\">" + name + "</a>"));
    EXPECT_TRUE(Holds(dom, "<h2 id=\"" + id + "\">" + name + "</h2>"));
  }
  const std::string sample = SampleLine(m);
  ASSERT_FALSE(sample.empty());
  EXPECT_TRUE(Holds(dom, DomText(sample) + "\n")) << sample;
}

// HTML drops a newline right after <pre>: the empty first line of a page or
// a section at margin 0 is still there for the browser. Chromium writes a
// <pre>'s text back as it holds it, so that line shows as a newline first.
TEST(HtmlTest, ChromiumKeepsTheEmptyFirstLineOfAPageAndASection) {
  makebook_test::TempDir dir;
  WriteText(dir / "b.book", "\nbefore\n.section One\n\nafter\n.section Two\nx\n");
  std::string err;
  ASSERT_EQ(MakePage(dir / "b.book", dir / "b.html", &err), 0) << err;
  const std::string dom = ChromiumDom(dir, dir / "b.html");
  ASSERT_FALSE(dom.empty());
  const struct {
    const char* name;
    const char* holds;
  } cases[] = {
      {"the page's first line", "<main>\n<pre>\nbefore\n</pre>"},
      {"a section's first line", "<h2 id=\"section-1\">One</h2>\n<pre>\nafter\n</pre>"},
      {"a section that starts with text", "<h2 id=\"section-2\">Two</h2>\n<pre>x\n</pre>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Holds(dom, c.holds)) << dom;
  }
}

}  // namespace
