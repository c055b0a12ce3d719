// "makebook source": the source of a block compiles back to the block, byte
// for byte for every book makebook wrote, and to the same text of every
// line for any block that keeps the invariants.
#include "makebook/formats/decompile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "makebook/image/image.h"
#include "manuscript/layout.h"
#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"
#include "support/book_builder.h"
#include "test_helpers.h"

namespace {

namespace layout = manuscript::layout;
using Block = std::vector<uint8_t>;

// Compiles a source that must compile, with its messages on failure.
Block MustCompile(const std::string& source) {
  // These checks are EXPECT and not ASSERT, because a failed ASSERT returns without a value and so
  // fits void functions alone. A source with errors marks the test as failed, and its block still
  // goes back to the caller.
  const makebook::Compilation compiled = makebook::CompileBook(source);
  EXPECT_FALSE(makebook::HasErrors(compiled.diagnostics))
      << ::testing::PrintToString(makebook_test::Messages(compiled.diagnostics)) << "\n"
      << source;
  return compiled.block;
}

std::string SourceOf(const Block& block) {
  const makebook::Decompiled d = makebook::DecompileBlock(block);
  EXPECT_TRUE(d.warnings.empty()) << ::testing::PrintToString(makebook_test::Messages(d.warnings));
  return d.source;
}

// The same book for the reader: every line's text (with and without the
// emphasis codes), the sections and every setting.
void ExpectSameBook(const Block& a, const Block& b) {
  manuscript::Manuscript x = manuscript::Open(a);
  manuscript::Manuscript y = manuscript::Open(b);
  // Each count is asserted before its loop, since the loop runs to the count of the first book and
  // reads the second by the same numbers. A failed ASSERT leaves this function and not the test
  // that called it, so a random test still goes on to its next seed.
  ASSERT_EQ(manuscript::LineCount(x), manuscript::LineCount(y));
  for (uint16_t k = 1; k <= manuscript::LineCount(x); ++k) {
    SCOPED_TRACE("line " + std::to_string(k));
    // The form with the codes shows an emphasis that was lost or moved; the form without them
    // tells whether the bare text still agrees when the first comparison fails.
    EXPECT_EQ(manuscript::LineText(x, k, true), manuscript::LineText(y, k, true));
    EXPECT_EQ(manuscript::LineText(x, k, false), manuscript::LineText(y, k, false));
  }
  ASSERT_EQ(manuscript::SectionCount(x), manuscript::SectionCount(y));
  for (int i = 1; i <= manuscript::SectionCount(x); ++i) {
    EXPECT_EQ(manuscript::SectionStart(x, i), manuscript::SectionStart(y, i));
    EXPECT_EQ(manuscript::SectionName(x, i), manuscript::SectionName(y, i));
  }
  EXPECT_EQ(manuscript::RunningTitle(x), manuscript::RunningTitle(y));
  ASSERT_EQ(manuscript::MenuTitleCount(x), manuscript::MenuTitleCount(y));
  for (int k = 1; k <= manuscript::MenuTitleCount(x); ++k) {
    EXPECT_EQ(manuscript::MenuTitle(x, k), manuscript::MenuTitle(y, k));
  }
  ASSERT_EQ(manuscript::InfoLineCount(x), manuscript::InfoLineCount(y));
  for (int i = 1; i <= manuscript::InfoLineCount(x); ++i) {
    EXPECT_EQ(manuscript::InfoLine(x, i), manuscript::InfoLine(y, i));
  }
  EXPECT_EQ(manuscript::MenuStyle(x), manuscript::MenuStyle(y));
  EXPECT_EQ(manuscript::ColourScheme(x), manuscript::ColourScheme(y));
  EXPECT_EQ(manuscript::LeftMargin(x), manuscript::LeftMargin(y));
  EXPECT_EQ(manuscript::OutputPermission(x), manuscript::OutputPermission(y));
}

TEST(DecompileTest, ExampleBooksComeBackByteForByte) {
  for (const char* book :
       {"books/guide.book", "books/tour.book", "tests/makebook/every_construct.book"}) {
    SCOPED_TRACE(book);
    const std::string text = makebook_test::ReadText(makebook_test::SourcePath(book));
    ASSERT_FALSE(text.empty()) << "missing; BOOK_SOURCE_DIR unset?";
    const Block original = MustCompile(text);
    const std::string source = SourceOf(original);
    const Block again = MustCompile(source);
    EXPECT_TRUE(again == original);
    EXPECT_EQ(SourceOf(again), source);  // the source of a source is itself
  }
}

TEST(DecompileTest, EveryConstructHasItsSourceForm) {
  const Block block = MustCompile(
      ".title T\n.menu-title M\n.menu-style 7\n.colours 3\n.margin 2\n.output file\n"
      ".info\n.info  two\nfirst\n.section One\n{b}b{/b}{i}i{/i}{u}u{/u} {ff} {{ }\t~\n"
      "..dot\n.section Two\nCafé ☺ ◙ ←\n.draw 80*═\n.draw 1E:300*#0D 3*#20 1*# 2*x\n");
  EXPECT_EQ(SourceOf(block),
            ".title T\n.menu-title M\n.menu-style 7\n.colours 3\n.margin 2\n.output file\n"
            ".info\n.info  two\nfirst\n.section One\n{b}b{/b}{i}i{/i}{u}u{/u} {ff} {{ }\t~\n"
            "..dot\n.section Two\nCafé ☺ ◙ ←\n.draw 80*═\n"
            ".draw 1E:255*#0D 1E:45*#0D 07:3*#20 07:1*# 07:2*x\n");
}

// A text line that passes the screen's edge comes back after ".wide", so that
// the source compiles again without a warning, the guide's long line too.
TEST(DecompileTest, ALineThatPassesTheEdgeComesBackAfterWide) {
  // The edge is at 80 columns, counted as the reader sees the line. With a margin of 5, substr(4)
  // leaves 76 x, and 5 + 76 = 81 passes it. The prefix -C- is not shown, so 80 x after it still
  // fit. In the fragments case 70 x and the 14 characters of " the end of it" make 84, however few
  // bytes store them.
  const std::string x80(80, 'x');
  const struct {
    const char* name;
    std::string book;    // the source compiled, width warnings and all
    std::string source;  // what makebook source writes
  } cases[] = {
      {"80 columns", x80 + "\n", x80 + "\n"},
      {"81 columns", x80 + "y\n", ".wide\n" + x80 + "y\n"},
      {"the margin counts", ".margin 5\n" + x80.substr(4) + "\n",
       ".margin 5\n.wide\n" + x80.substr(4) + "\n"},
      {"a hidden prefix", "-C-" + x80 + "\n", "-C-" + x80 + "\n"},
      {"a link prefix", "[X:p]" + x80 + "y\n", ".wide\n[X:p]" + x80 + "y\n"},
      {"a raw line", "é" + x80 + "\n", ".wide\né" + x80 + "\n"},
      {"fragments as their length", x80.substr(10) + " the end of it\n",
       ".wide\n" + x80.substr(10) + " the end of it\n"},
      {"a drawing line", ".draw 200*=\n", ".draw 200*=\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = SourceOf(makebook::CompileBook(c.book).block);
    EXPECT_EQ(source, c.source);
    EXPECT_EQ(makebook_test::CompileMessages(source), std::vector<std::string>{});
  }
  const std::string guide = makebook_test::ReadText(makebook_test::SourcePath("books/guide.book"));
  ASSERT_FALSE(guide.empty()) << "missing; BOOK_SOURCE_DIR unset?";
  EXPECT_EQ(makebook_test::CompileMessages(SourceOf(MustCompile(guide))),
            std::vector<std::string>{});
}

// ---- Random books of makebook ------------------------------------------------

class RandomSource {
 public:
  // The seed fixes the sequence of the generator, so a failing seed can be run again. The
  // distributions are left to the standard library, so another library may make another book of
  // the same seed.
  explicit RandomSource(unsigned seed) : random_(seed) {}

  // The settings come first, each left out in some books, then a mix of sections, drawing lines
  // and text. The substr calls cap the fields at 30, 40 and 58 bytes; the pieces of Words have at
  // most 5 letters, so a title has at most 4 * 5 = 20 now, and the caps matter once longer pieces
  // are added. The pieces are ASCII, so a cut cannot split a character.
  std::string Book() {
    std::string out;
    if (Chance(2)) out += ".title " + Words(1, 4).substr(0, 30) + "\n";
    for (int k = Number(0, 3); k > 0; --k) out += ".menu-title " + Words(0, 5).substr(0, 40) + "\n";
    if (Chance(2)) out += ".menu-style " + std::to_string(Number(0, 255)) + "\n";
    if (Chance(2)) out += ".colours " + std::to_string(Number(0, 18)) + "\n";
    if (Chance(2)) out += ".margin " + std::to_string(Number(0, 80)) + "\n";
    if (Chance(2)) out += ".output " + Pick<std::string>({"none", "print", "file", "both"}) + "\n";
    for (int k = Number(0, 10); k > 0; --k) out += ".info " + Words(0, 6).substr(0, 58) + "\n";
    int sections = 0;
    bool after_section = false;
    for (int k = Number(1, 60); k > 0; --k) {
      if (!after_section && sections < 56 && Chance(4)) {
        // The number at the end makes the names differ and keeps the blanks after "spaced" inside
        // the name, where they are not at the end of the source line.
        out += ".section " + Pick<std::string>({"One", "Café", "║ box ║", "  spaced  "}) +
               std::to_string(++sections) + "\n";
        after_section = true;
        continue;
      }
      out += (Chance(5) ? Drawing() : TextLine()) + "\n";
      after_section = false;
    }
    // The closing line gives a section drawn last a line to start at, and the book at least one
    // stored line when nothing but a section was drawn.
    return out + "the end\n";
  }

 private:
  bool Chance(int one_in) { return Number(1, one_in) == 1; }
  int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  template <typename T>
  T Pick(std::initializer_list<T> items) {
    // The list must not be empty, or the range given to Number would run from 0 to -1. The item is
    // returned by value because the list ends with the calling expression.
    return *(items.begin() + Number(0, static_cast<int>(items.size()) - 1));
  }

  std::string Words(int low, int high) {
    std::string out;
    for (int k = Number(low, high); k > 0; --k) {
      out += Pick<std::string>({"the ", "you", " and ", "ing", "ation", "Th", ".  I", "x"});
    }
    return out;
  }

  std::string TextLine() {
    std::string out = Pick<std::string>({"", "", "", "-C-", "[X:a.exe b]", "..", "...", "  "});
    for (int k = Number(0, 12); k > 0; --k) {
      out += Pick<std::string>({"the ", " and ",
                                "ing",  "you ",
                                "{b}",  "{/b}",
                                "{i}",  "{/i}",
                                "{u}",  "{/u}",
                                "{ff}", "{{",
                                "}",    "\t",
                                "~",    "é",
                                "░▒▓",  "═",
                                " ",    "☺",
                                "◙",    std::string(1, '\0'),
                                "←",    "⌂",
                                "ß",    "\xC2\xA0",
                                "#",    "."});
    }
    // The characters that mark other kinds of lines cannot come first.
    // A single dot first would begin a directive.
    const bool directive = out.starts_with('.') && !out.starts_with("..");
    // An x in front turns such a line into plain text. A line of a single dot becomes "x.", while
    // ".." stays, being the source form of a text line that starts with a dot.
    if (directive || out.starts_with("☺") || out.starts_with("←") || out.starts_with('\0')) {
      out = "x" + out;
    }
    return out;
  }

  std::string Drawing() {
    std::string out = ".draw";
    const bool coloured = Chance(2);
    for (int k = Number(1, 5); k > 0; --k) {
      out += " ";
      if (coloured && Chance(2)) out += Pick<std::string>({"1E:", "00:", "0D:", "4F:"});
      // Counts up to 600 make runs that must be split: 600 is stored as 255, 255 and 90. A "#"
      // alone is the character itself, while "#" with two hex digits gives a code, among them 0x0D
      // and 0x00, which a stored line cannot hold as freely as others.
      out += std::to_string(Number(1, 600)) + "*" +
             Pick<std::string>({"x", "═", "#0D", "#00", "#20", "#09", "#", "#FF", "#1B", "░"});
    }
    return out;
  }

  std::mt19937 random_;
};

TEST(DecompileTest, RandomBooksComeBackByteForByte) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Block original = MustCompile(RandomSource(seed).Book());
    ASSERT_EQ(original.size(), layout::kBlockSize);
    const Block again = MustCompile(SourceOf(original));
    EXPECT_TRUE(again == original);
  }
}

// ---- Random blocks that makebook did not write -------------------------------

// Stored lines as another book-making tool might write them: any bytes, any
// choice of dictionary codes and raw lines, escapes where none are needed,
// empty and incomplete runs.
class RandomBlock {
 public:
  explicit RandomBlock(unsigned seed) : random_(seed) {}

  // Three books in four use the dictionary. Of four kinds of line, 0 is a drawing, 1 is text after
  // the raw marker, and 2 and 3 are text whose bytes may be dictionary codes; without a dictionary
  // kind 1 is plain text too.
  Block Make() {
    support::BookBuilder b;
    const bool dictionary = Chance(4) ? false : true;
    b.DictionaryUsed(dictionary ? 1 : 0);
    b.Title(Bytes(0, 30)).Margin(Byte(0, 80)).Colours(Byte(0, 18)).MenuStyle(Byte(0, 255));
    b.Output(Byte(0, 3));
    for (int k = Number(0, 3); k > 0; --k) b.MenuTitle(Bytes(0, 40));
    for (int k = Number(0, 10); k > 0; --k) b.Info(Bytes(0, 58));
    const int lines = Number(1, 80);
    for (int k = 1; k <= lines; ++k) {
      const int kind = Number(0, 3);
      b.Line(kind == 0 ? Drawing(Chance(2)) : Text(dictionary, kind == 1));
    }
    // The step is at least 1, so the sections start at rising lines and none lies past the last
    // line. Their names are drawn from 0x21 to 0xFE and have at least one byte, because a blank
    // name would bring a warning, which SourceOf does not accept.
    for (int first = 1; first <= lines; first += Number(1, 10)) {
      if (Chance(3)) b.Section(Bytes(1, 40, true), static_cast<uint16_t>(first));
    }
    return b.Build();
  }

 private:
  bool Chance(int one_in) { return Number(1, one_in) == 1; }
  int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  uint8_t Byte(int low, int high) { return static_cast<uint8_t>(Number(low, high)); }

  // Bytes of a field (any code) or of a line (any but 0x0D).
  std::string Bytes(int low, int high, bool visible = false) {
    std::string out;
    for (int k = Number(low, high); k > 0; --k) {
      uint8_t b = visible ? Byte(0x21, 0xFE) : Byte(0, 255);
      if (b == 0x0D) b = 'r';
      out.push_back(static_cast<char>(b));
    }
    return out;
  }

  // A text line; with the dictionary and raw, after the raw marker. Its first
  // character is none that marks another kind of line, which no source
  // line can start with.
  std::string Text(bool dictionary, bool raw) {
    std::string text = Bytes(0, 120);
    // The first byte is changed before the raw marker is put in front, because a marker byte right
    // after the raw marker has no source form either, as LinesNoSourceCanGiveAreNamed shows.
    if (!text.empty() && (text[0] == 0x00 || text[0] == 0x01 || text[0] == 0x1B)) text[0] = 'a';
    return dictionary && raw ? "\x01" + text : text;
  }

  std::string RunByte(bool last) {
    const uint8_t b = Byte(0, 255);
    // The escape is two zero bytes and a character. It is used for each 0x0D, which would end the
    // line, and for about half of the zeros, so that both spellings of a zero are read. The
    // explicit length 2 is needed, since a zero byte ends a C string.
    if (b == 0x0D || (b == 0 && Chance(2))) return std::string("\0\0", 2) + "012345x"[Number(0, 6)];
    // A 0x00 before another 0x00 or the line end would read as an escape.
    if (b == 0 && last)
      return std::string(
          "\0\0"
          "0",
          3);
    return std::string(1, static_cast<char>(b));
  }

  // The first byte tells the kind of drawing; each run then has three items with colours and two
  // without. In the last run, at k == 1, the final item is told that the line end follows. No runs
  // at all leaves the marker alone, which must come back too.
  std::string Drawing(bool coloured) {
    std::string out(1, coloured ? '\x1B' : '\0');
    for (int k = Number(0, 6); k > 0; --k) {
      if (coloured) out += RunByte(false);
      out += RunByte(false);
      out += RunByte(k == 1);
    }
    return out;
  }

  std::mt19937 random_;
};

TEST(DecompileTest, RandomBlocksComeBackWithTheSameText) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Block original = RandomBlock(seed).Make();
    ASSERT_TRUE(manuscript::Validate(original).empty());
    ExpectSameBook(original, MustCompile(SourceOf(original)));
  }
}

TEST(DecompileTest, LinesNoSourceCanGiveAreNamed) {
  support::BookBuilder b;
  b.Title("T")
      .MenuStyle(1)
      .Output(3)
      .Line("first")
      .Line("\x01\x01smile")
      .Line(
          "\x01\x1B"
          "escape");
  b.Section("   ", 1).Section("Two", 3).Section("Three", 3);
  const makebook::Decompiled d = makebook::DecompileBlock(b.Build());
  EXPECT_EQ(makebook_test::Messages(d.warnings),
            (std::vector<std::string>{
                "book: warning: section 1 has no name; it is called \"Section 1\" here",
                "book: warning: section 3 starts at line 3, not after the section before it; "
                "left out",
                "book:4: warning: line 2 starts with the character \"☺\" (code 0x01), which marks "
                "another kind of line in a source; change the line to compile the source",
                "book:6: warning: line 3 starts with the character \"←\" (code 0x1B), which marks "
                "another kind of line in a source; change the line to compile the source",
            }));
  // The menu style and the output set above give no source lines here. The literal is split after
  // \x90 because the e of "escape" is a hex digit and would be read as part of the byte.
  EXPECT_EQ(d.source,
            ".title T\n.section Section 1\nfirst\n\xE2\x98\xBAsmile\n.section Two\n"
            "\xE2\x86\x90"
            "escape\n");
}

}  // namespace
