// The makebook program as a user runs it: the command-line forms, exit
// codes and messages, the default viewer, and binding the real viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "makebook/image/binder.h"
#include "makebook/image/image.h"
#include "makebook/image/strip.h"
#include "test_helpers.h"

namespace {

namespace fs = std::filesystem;
using makebook_test::ReadText;
using makebook_test::WriteText;
using Bytes = std::vector<uint8_t>;

// A program of the build: in BOOK_BUILD_DIR, else in the build folder that
// holds this test program (it lies in the build's tests/ folder).
std::string BuildPath(std::string_view name) {
  if (const char* dir = std::getenv("BOOK_BUILD_DIR")) return (fs::path(dir) / name).string();
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / name).string();
}

struct Result {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makebook_ = BuildPath("makebook");
    ASSERT_TRUE(fs::exists(makebook_)) << makebook_ << " is missing: build the makebook target";
  }

  // Runs makebook (or program) with args; environment is "NAME=value" or "".
  Result Run(const std::vector<std::string>& args, const std::string& program = "",
             const std::string& environment = "") {
    std::string command = environment + " " + Quoted(program.empty() ? makebook_ : program);
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " >" + Quoted(dir_ / "stdout") + " 2>" + Quoted(dir_ / "stderr") + "; echo $? >" +
               Quoted(dir_ / "rc");
    EXPECT_EQ(std::system(command.c_str()), 0);
    return {std::stoi(ReadText(dir_ / "rc")), ReadText(dir_ / "stdout"), ReadText(dir_ / "stderr")};
  }

  std::string makebook_;
  makebook_test::TempDir dir_;
};

TEST_F(CliTest, BadUsageExitsWithTwo) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command \"frobnicate\""},
      {{"image", "a.src"}, "image needs -o FILE"},
      {{"build", "a.src", "--viewer", "v"}, "build needs -o FILE"},
      {{"image", "-o", "x"}, "image needs an input file"},
      {{"check", "a", "-o", "x"}, "check writes no file; -o is not used"},
      {{"image", "a", "-o", "x", "--viewer", "v"}, "--viewer belongs to build and bind"},
      {{"extract", "p", "-o", "x", "--viewer", "v"}, "--viewer belongs to build and bind"},
      {{"check", "a", "--force"}, "check writes no file; --force is not used"},
      {{"image", "a", "-o", ""}, "-o names no file: the name is empty"},
      {{"check", "a", "--cp437"}, "--cp437 belongs to image, build and source"},
      {{"extract", "a", "-o", "x", "--cp437"}, "--cp437 belongs to image, build and source"},
      {{"source", "a"}, "source needs -o FILE"},
      {{"image", "a", "b", "-o", "x"}, "one input file only (\"a\", then \"b\")"},
      {{"image", "a", "-o"}, "-o needs a file name"},
      {{"bind", "a", "-o", "x", "--viewer"}, "--viewer needs a file name"},
      {{"image", "a", "-o", "x", "-o", "y"}, "-o is given twice"},
      {{"image", "a", "-x", "-o", "y"}, "unknown option \"-x\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Result r = Run(c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(
        r.err.starts_with("makebook: " + c.message + "\nusage: makebook image SOURCE -o IMAGE\n"))
        << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Help is read in a terminal of 80 columns: no line of it wraps there.
void ExpectFitsEightyColumns(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    EXPECT_LE(end - start, 80U) << text.substr(start, end - start);
    start = end + 1;
  }
}

TEST_F(CliTest, HelpAndVersion) {
  const Result help = Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(
      help.out.starts_with("usage: makebook image SOURCE -o IMAGE\n"
                           "       makebook check FILE\n"
                           "       makebook build SOURCE -o PROGRAM [--viewer PATH] [--force]\n"
                           "       makebook bind IMAGE -o PROGRAM [--viewer PATH] [--force]\n"
                           "       makebook extract PROGRAM -o IMAGE\n"))
      << help.out;
  // Run from the build, the help names the description in the source tree.
  EXPECT_TRUE(help.out.ends_with("described in\n  docs/book-format.md\n")) << help.out;
  ExpectFitsEightyColumns(help.out);
  // Each option with a value that suits every command that takes it.
  const std::vector<std::vector<std::string>> options = {
      {"-o", dir_ / "out"},
      {"--viewer", "v"},
      {"--force"},
      {"--cp437"},
      {"--from", "markdown"},
      {"--width", "40"},
      {"--sections-level", "2"},
      {"--transliterate"},
      {"--verbose"},
  };
  for (const std::string command :
       {"image", "check", "build", "bind", "extract", "convert", "html", "source"}) {
    SCOPED_TRACE(command);
    const Result r = Run({command, "--help"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.out.starts_with("usage: makebook " + command + " ")) << r.out;
    EXPECT_NE(r.out.find("\nExample: makebook " + command + " "), std::string::npos) << r.out;
    ExpectFitsEightyColumns(r.out);
    // The help lists an option exactly when the command line takes it for
    // the command: with a missing input a taken option ends in bad input (1),
    // one that does not belong in bad usage (2).
    for (const std::vector<std::string>& option : options) {
      SCOPED_TRACE(option[0]);
      std::vector<std::string> args = {command, dir_ / "missing"};
      if (command != "check" && option[0] != "-o") {
        args.insert(args.end(), options[0].begin(), options[0].end());
      }
      args.insert(args.end(), option.begin(), option.end());
      const Result run = Run(args);
      EXPECT_NE(run.exit_code, 0) << run.err;
      const bool taken = run.exit_code == 1;
      EXPECT_EQ(r.out.find("\n  " + option[0]) != std::string::npos, taken) << run.err << r.out;
    }
  }
  const Result version = Run({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("makebook ")) << version.out;
  EXPECT_TRUE(version.out.ends_with("\n"));
}

// The lines of text from the one that starts with `first` up to the next
// empty line.
std::vector<std::string> Paragraph(const std::string& text, const std::string& first) {
  std::vector<std::string> out;
  std::istringstream in(text);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    inside = inside ? !line.empty() : line.starts_with(first);
    if (inside) out.push_back(line);
  }
  return out;
}

// The word after `prefix` (and the blanks before it) on each line that
// holds it and where the word begins with a small letter, sorted.
std::vector<std::string> WordsAfter(const std::vector<std::string>& lines,
                                    const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0) continue;
    const size_t word = start + prefix.size();
    if (word >= line.size() || line[word] < 'a' || line[word] > 'z') continue;
    out.push_back(line.substr(word, line.find(' ', word) - word));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Every command of makebook, in its usage and its list alike, is shown in the
// guide book and in the manual, and the guide shows the one-command path
// from Markdown.
TEST_F(CliTest, TheGuideAndTheManualShowEveryCommand) {
  const std::string help = Run({"--help"}).out;
  // "  image SOURCE -o IMAGE  compile ..." under "Commands:", after two blanks.
  std::vector<std::string> commands;
  for (const std::string& line : Paragraph(help, "Commands:")) {
    if (line.starts_with("  ") && !line.starts_with("   ")) commands.push_back(line);
  }
  const std::vector<std::string> listed = WordsAfter(commands, "");
  std::vector<std::string> usage = Paragraph(help, "usage: ");
  ASSERT_FALSE(usage.empty()) << help;
  usage[0].replace(0, 6, "      ");
  EXPECT_EQ(WordsAfter(usage, "makebook "), listed) << help;
  ASSERT_GE(listed.size(), 2u) << help;
  const std::string guide = ReadText(makebook_test::SourcePath("books/guide.book"));
  const std::string manual = ReadText(makebook_test::SourcePath("docs/makebook.1"));
  ASSERT_FALSE(guide.empty() || manual.empty()) << "BOOK_SOURCE_DIR unset?";
  for (const std::string& command : listed) {
    SCOPED_TRACE(command);
    EXPECT_NE(guide.find("\n  makebook " + command + " "), std::string::npos);
    EXPECT_NE(manual.find("\n.B makebook " + command + "\n"), std::string::npos);
  }
  EXPECT_NE(guide.find("\n    makebook build NOTES.md -o notes\n"), std::string::npos);
}

TEST_F(CliTest, BadInputExitsWithOne) {
  WriteText(dir_ / "bad.src", "ok\n.margin 81\n");
  const Result r = Run({"image", dir_ / "bad.src", "-o", dir_ / "bad.img"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            dir_ / "bad.src" + ":2:9: error: .margin takes a number from 0 to 80, not \"81\"\n");
  EXPECT_FALSE(fs::exists(dir_ / "bad.img"));
  EXPECT_EQ(Run({"check", dir_ / "bad.src"}).exit_code, 1);
}

TEST_F(CliTest, OutputGoesWhereUnixToolsPutIt) {
  WriteText(dir_ / "book.src", "Hello\n");
  const std::vector<uint8_t> compiled = makebook::CompileBook("Hello\n").block;
  const std::string block(compiled.begin(), compiled.end());

  // "-o -": the block on the standard output, the summary with the errors.
  const Result piped = Run({"image", dir_ / "book.src", "-o", "-"});
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_EQ(piped.out, block);
  EXPECT_EQ(piped.err, "makebook: wrote standard output (1 line, 6 of 64,512 text bytes)\n");

  // A write-protected output is kept unless --force, and keeps its mode.
  WriteText(dir_ / "protected.img", "old");
  fs::permissions(dir_ / "protected.img", fs::perms(0444));
  const Result refused = Run({"image", dir_ / "book.src", "-o", dir_ / "protected.img"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, dir_ / "protected.img" +
                             ": error: cannot write it: it is write-protected; --force replaces "
                             "it\n");
  EXPECT_EQ(ReadText(dir_ / "protected.img"), "old");
  EXPECT_EQ(Run({"image", dir_ / "book.src", "-o", dir_ / "protected.img", "--force"}).exit_code,
            0);
  EXPECT_EQ(ReadText(dir_ / "protected.img"), block);
  EXPECT_EQ(fs::status(dir_ / "protected.img").permissions() & fs::perms::mask, fs::perms(0444));
}

TEST_F(CliTest, ManyErrorsStopAfterTwenty) {
  std::string binary;
  for (int i = 0; i < 200000; ++i) binary.push_back(static_cast<char>((i * 7919) % 256));
  WriteText(dir_ / "binary", binary);
  const Result r = Run({"image", dir_ / "binary", "-o", dir_ / "out"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 21) << r.err;
  EXPECT_TRUE(r.err.ends_with(dir_ / "binary" + ": error: too many errors; stopped after 20\n"))
      << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// Without --viewer: the viewer beside makebook, then the installed one, then
// "viewer" on the PATH.
TEST_F(CliTest, DefaultViewerIsLookedForBesideThenInstalledThenOnThePath) {
  const fs::path tools = dir_.path() / "tools";
  const fs::path bin = dir_.path() / "bin";
  fs::create_directory(tools);
  fs::create_directory(bin);
  fs::copy_file(makebook_, tools / "makebook");
  WriteText(dir_ / "book.src", "Hello\n");
  const std::string program = (tools / "makebook").string();
  const std::string path = "PATH=" + bin.string();
  const std::vector<std::string> build = {"build", dir_ / "book.src", "-o", dir_ / "book"};
  const auto viewer = [](char filler) {
    return std::string(100, filler) + std::string(makebook::kBlockMarker) +
           std::string(101458, 'b') + std::string(100, filler);
  };

  const std::string installed = BOOK_INSTALL_BINDIR "/viewer";
  if (!fs::exists(installed)) {
    const Result missing = Run(build, program, path);
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.err, "makebook: error: no viewer program to copy: looked for " +
                               (tools / "viewer").string() + " (beside makebook), " + installed +
                               " (where it is installed) and \"viewer\" on the PATH; --viewer "
                               "PATH names the viewer to copy\n");
    WriteText((bin / "viewer").string(), viewer('p'));
    fs::permissions(bin / "viewer", fs::perms(0755));
    EXPECT_EQ(Run(build, program, path).exit_code, 0);
    EXPECT_EQ(ReadText(dir_ / "book").substr(0, 100), std::string(100, 'p'));
  }

  WriteText((tools / "viewer").string(), viewer('v'));
  const Result built = Run(build, program, path);
  EXPECT_EQ(built.exit_code, 0) << built.err;
  EXPECT_EQ(built.out, "makebook: wrote " + dir_ / "book" + " (1 line, 6 of 64,512 text bytes)\n");
  EXPECT_EQ(ReadText(dir_ / "book").substr(0, 122), viewer('v').substr(0, 122));
  EXPECT_EQ(ReadText(dir_ / "book").substr(122, 6), "Hello\r");
}

// The real viewer as the template, once it is built.
TEST_F(CliTest, BindsTheRealViewer) {
  const std::string viewer = BuildPath("viewer");
  if (!fs::exists(viewer)) GTEST_SKIP() << "no viewer built yet at " << viewer;
  const std::string source = makebook_test::SourcePath("tests/makebook/every_construct.book");
  ASSERT_EQ(Run({"image", source, "-o", dir_ / "book.img"}).exit_code, 0);
  const Result built = Run({"build", source, "-o", dir_ / "book", "--viewer", viewer});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  // The viewer with the block in place, without what only a debugger reads.
  const std::string program = ReadText(viewer);
  const Bytes template_bytes(program.begin(), program.end());
  const std::string image = ReadText(dir_ / "book.img");
  const Bytes bound = makebook::StripSymbols(
      makebook::BindBlock(template_bytes, makebook::FindBlock(template_bytes).offset,
                          Bytes(image.begin(), image.end())));
  EXPECT_EQ(fs::file_size(dir_ / "book"), bound.size());
  EXPECT_LE(fs::file_size(dir_ / "book"), fs::file_size(viewer));
  EXPECT_TRUE(ReadText(dir_ / "book") == std::string(bound.begin(), bound.end()));
  EXPECT_NE(fs::status(dir_ / "book").permissions() & fs::perms::owner_exec, fs::perms::none);
  const Result checked = Run({"check", dir_ / "book"});
  EXPECT_EQ(checked.exit_code, 0) << checked.out;
  EXPECT_NE(checked.out.find(": book program, block at byte "), std::string::npos);
  ASSERT_EQ(Run({"extract", dir_ / "book", "-o", dir_ / "back.img"}).exit_code, 0);
  EXPECT_EQ(ReadText(dir_ / "back.img"), ReadText(dir_ / "book.img"));
}

// The book program that binding strips checks and reads as the one that
// keeps the viewer's symbols: the same fields, the same text, the same
// program headers, and no symbol table (as binutils' readelf sees it).
TEST_F(CliTest, TheStrippedBookProgramChecksAndReadsTheSame) {
  const std::string viewer = BuildPath("viewer");
  if (!fs::exists(viewer)) GTEST_SKIP() << "no viewer built yet at " << viewer;
  const std::string source = makebook_test::SourcePath("README.md");
  ASSERT_EQ(Run({"image", source, "-o", dir_ / "book.img"}).exit_code, 0);
  ASSERT_EQ(Run({"build", source, "-o", dir_ / "book", "--viewer", viewer}).exit_code, 0);
  const std::string program = ReadText(viewer), image = ReadText(dir_ / "book.img");
  const Bytes template_bytes(program.begin(), program.end());
  const Bytes kept = makebook::BindBlock(template_bytes, makebook::FindBlock(template_bytes).offset,
                                         Bytes(image.begin(), image.end()));
  WriteText(dir_ / "kept", std::string(kept.begin(), kept.end()));
  fs::permissions(dir_ / "kept", fs::perms(0755));
  auto without_names = [](std::string text, const std::string& name) {
    for (size_t at; (at = text.find(name)) != std::string::npos;) text.erase(at, name.size());
    return text;
  };
  const Result checked = Run({"check", dir_ / "book"});
  const Result checked_kept = Run({"check", dir_ / "kept"});
  EXPECT_EQ(checked.exit_code, 0) << checked.out;
  EXPECT_EQ(without_names(checked.out, dir_ / "book"),
            without_names(checked_kept.out, dir_ / "kept"));
  const Result text = Run({}, dir_ / "book");
  const Result text_kept = Run({}, dir_ / "kept");
  EXPECT_EQ(text.exit_code, 0) << text.err;
  EXPECT_GT(text.out.size(), 100u);
  EXPECT_EQ(text.out, text_kept.out);
  const Result headers = Run({"-lW", dir_ / "book"}, "readelf");
  const Result headers_kept = Run({"-lW", dir_ / "kept"}, "readelf");
  ASSERT_EQ(headers.exit_code, 0) << headers.err;
  EXPECT_EQ(without_names(headers.out, dir_ / "book"),
            without_names(headers_kept.out, dir_ / "kept"));
  const Result sections = Run({"-SW", dir_ / "book"}, "readelf");
  ASSERT_EQ(sections.exit_code, 0) << sections.err;
  EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << sections.out;
  EXPECT_EQ(sections.out.find(".debug"), std::string::npos) << sections.out;
  EXPECT_NE(sections.out.find(".rodata"), std::string::npos) << sections.out;
}

// A newcomer's first build of an example book tells its summary and nothing
// else: the lines that pass the screen's edge on purpose say so.
TEST_F(CliTest, TheExampleBooksBuildWithNothingButTheirSummary) {
  for (const char* book : {"books/guide.book", "books/tour.book"}) {
    SCOPED_TRACE(book);
    const Result r = Run({"image", makebook_test::SourcePath(book), "-o", dir_ / "book.img"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with("makebook: wrote " + dir_ / "book.img" + " (")) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
}

TEST_F(CliTest, SourceOptionsAreCheckedAsBadUsage) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"image", "a", "-o", "x", "--from", "rtf"}, "--from takes markdown or book, not \"rtf\""},
      {{"image", "a", "-o", "x", "--width", "19"}, "--width takes a number from 20 to 255"},
      {{"image", "a", "-o", "x", "--width", "2x"}, "--width takes a number from 20 to 255"},
      {{"image", "a", "-o", "x", "--sections-level", "7"},
       "--sections-level takes a number from 1 to 6"},
      {{"image", "a", "-o", "x", "--from"}, "--from needs a value"},
      {{"check", "a", "--from", "markdown"},
       "--from, --width, --sections-level and --transliterate belong to the commands that read a "
       "source"},
      {{"bind", "a", "-o", "x", "--transliterate"},
       "--from, --width, --sections-level and --transliterate belong to the commands that read a "
       "source"},
      {{"convert", "a.md", "-o", "x", "--from", "book"}, "convert reads Markdown"},
      {{"html", "a"}, "html needs -o FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Result r = Run(c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(r.err.starts_with("makebook: " + c.message + "\n")) << r.err;
  }
}

TEST_F(CliTest, MarkdownByNameOrByFrom) {
  WriteText(dir_ / "notes.md", "# Notes\n\nSome *text*.\n");
  WriteText(dir_ / "notes.txt", "# Notes\n\nSome *text*.\n");
  WriteText(dir_ / "NOTES.MARKDOWN", "# Notes\n\nSome *text*.\n");
  const Result converted = Run({"convert", dir_ / "notes.md", "-o", dir_ / "notes.book"});
  ASSERT_EQ(converted.exit_code, 0) << converted.err;
  EXPECT_EQ(ReadText(dir_ / "notes.book"),
            ".# Made from Markdown by makebook convert\n.title Notes\n.menu-title Notes\n"
            "{b}Notes{/b}\n\nSome {i}text{/i}.\n");
  ASSERT_EQ(Run({"image", dir_ / "notes.book", "-o", dir_ / "from_source.img"}).exit_code, 0);
  const std::vector<std::vector<std::string>> same = {
      {"image", dir_ / "notes.md", "-o", dir_ / "same.img"},
      {"image", dir_ / "notes.txt", "--from", "markdown", "-o", dir_ / "same.img"},
      {"image", dir_ / "NOTES.MARKDOWN", "-o", dir_ / "same.img"},
  };
  for (const auto& args : same) {
    SCOPED_TRACE(args[1]);
    ASSERT_EQ(Run(args).exit_code, 0);
    EXPECT_EQ(ReadText(dir_ / "same.img"), ReadText(dir_ / "from_source.img"));
  }
  // --from book reads a Markdown name as a book source: "# Notes" is a text line.
  ASSERT_EQ(Run({"image", dir_ / "notes.md", "--from", "book", "-o", dir_ / "book.img"}).exit_code,
            0);
  const std::vector<uint8_t> book = makebook::CompileBook(ReadText(dir_ / "notes.md")).block;
  EXPECT_EQ(ReadText(dir_ / "book.img"), std::string(book.begin(), book.end()));
}

// A kind of problem of a Markdown text is one warning at its first place;
// --verbose names every place.
TEST_F(CliTest, MarkdownProblemsOnceOrAtEveryPlace) {
  WriteText(dir_ / "stars.md", "A star ⭐ here,\n\nand ⭐ there, ✨ too.\n");
  const std::string file = dir_ / "stars.md";
  const std::string left_out = " has no glyph in code page 437 and is left out\n";
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string warnings;
  } cases[] = {
      {"once",
       {},
       file + ":1:8: warning: 3 characters have no glyph in code page 437 and are left out, the "
              "first here: \"⭐\" (U+2B50); --verbose names every one\n"},
      {"every place",
       {"--verbose"},
       file + ":1:8: warning: \"⭐\" (U+2B50)" + left_out + file + ":3:5: warning: \"⭐\" (U+2B50)" +
           left_out + file + ":3:14: warning: \"✨\" (U+2728)" + left_out},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"image", file, "-o", dir_ / "stars.img"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = Run(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, c.warnings);
  }
}

TEST_F(CliTest, MarkdownErrorsWriteNothing) {
  WriteText(dir_ / "bad.md", "---\ncolours: 19\n---\nText\n");
  for (const char* command : {"convert", "image"}) {
    SCOPED_TRACE(command);
    const Result r = Run({command, dir_ / "bad.md", "-o", dir_ / "out"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              dir_ / "bad.md" + ":2: error: .colours takes a number from 0 to 18, not \"19\"\n");
    EXPECT_FALSE(fs::exists(dir_ / "out"));
  }
}

// The project's own README is a book program.
TEST_F(CliTest, TheReadmeBuildsIntoABookProgram) {
  const std::string viewer = BuildPath("viewer");
  if (!fs::exists(viewer)) GTEST_SKIP() << "no viewer built yet at " << viewer;
  const Result built = Run(
      {"build", makebook_test::SourcePath("README.md"), "-o", dir_ / "readme", "--viewer", viewer});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  const Result checked = Run({"check", dir_ / "readme"});
  EXPECT_EQ(checked.exit_code, 0) << checked.out;
  EXPECT_NE(checked.out.find("title: \"Book Viewer\""), std::string::npos) << checked.out;
  EXPECT_NE(checked.out.find("\"Making a book\""), std::string::npos) << checked.out;
}

// -o that names the input, by any path, is refused before anything is read
// or written: the input stays byte for byte as it was.
TEST_F(CliTest, NeverWritesOverTheInput) {
  const std::string source = ".title Mine\nThe author's only copy.\n";
  WriteText(dir_ / "b.book", source);
  WriteText(dir_ / "n.md", "# Notes\n");
  fs::create_symlink(dir_ / "b.book", dir_ / "link.book");
  fs::create_hard_link(dir_ / "b.book", dir_ / "hard.book");
  const std::string dotted = (dir_.path() / "." / "b.book").string();
  const std::vector<std::vector<std::string>> runs = {
      {"build", dir_ / "b.book", "-o", dir_ / "b.book", "--viewer", dir_ / "b.book"},
      {"image", dir_ / "b.book", "-o", dotted},
      {"image", dir_ / "b.book", "-o", dir_ / "link.book"},
      {"image", dir_ / "link.book", "-o", dir_ / "b.book"},
      {"image", dir_ / "hard.book", "-o", dir_ / "b.book"},
      {"html", dir_ / "b.book", "-o", dir_ / "b.book"},
      {"extract", dir_ / "b.book", "-o", dir_ / "b.book"},
      {"convert", dir_ / "n.md", "-o", dir_ / "n.md"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[0] + " " + args[3]);
    const Result r = Run(args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "makebook: -o names the input file " + args[1] +
                         " itself; nothing written (give another output file)\n");
    EXPECT_EQ(ReadText(dir_ / "b.book"), source);
    EXPECT_EQ(ReadText(dir_ / "n.md"), "# Notes\n");
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.book"));
  }
  // A new file of another name is written as usual.
  EXPECT_EQ(Run({"image", dir_ / "b.book", "-o", dir_ / "b.img"}).exit_code, 0);
}

TEST_F(CliTest, TransliterateFromTheCommandLine) {
  WriteText(dir_ / "t.book", "\u201Chi\u201D\n");
  const Result refused = Run({"image", dir_ / "t.book", "-o", dir_ / "t.img"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_FALSE(fs::exists(dir_ / "t.img"));
  const Result done = Run({"image", dir_ / "t.book", "-o", dir_ / "t.img", "--transliterate"});
  EXPECT_EQ(done.exit_code, 0) << done.err;
  EXPECT_EQ(ReadText(dir_ / "t.img").substr(0, 5), "\"hi\"\r");
}

}  // namespace

// Without a title in the front matter or a heading that stands for the
// whole, the file's name without its extension is the running title.
TEST_F(CliTest, TheFileNameIsTheTitleOfAChangelog) {
  const std::string changelog = "# Unreleased\n\n- a\n\n# 1.0.1\n\n- b\n";
  WriteText(dir_ / "fd-CHANGELOG.md", changelog);
  WriteText(dir_ / "changes.txt", changelog);
  const struct {
    std::vector<std::string> args;
    std::string title;
  } cases[] = {
      {{"convert", dir_ / "fd-CHANGELOG.md", "-o", dir_ / "out.book"}, "fd-CHANGELOG"},
      {{"convert", dir_ / "changes.txt", "-o", dir_ / "out.book"}, "changes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const Result r = Run(c.args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string source = ReadText(dir_ / "out.book");
    EXPECT_NE(source.find("\n.title " + c.title + "\n.menu-title " + c.title + "\n"),
              std::string::npos)
        << source;
    EXPECT_NE(source.find("\n.section Unreleased\n"), std::string::npos) << source;
  }
}

// makebook stops reading an input as soon as what it has read makes more
// text than a book holds: an endless FIFO ends, and a long file is told by
// its size; what was read says how far over it is already.
TEST_F(CliTest, ReadingStopsOnceTheBookIsCertainlyOver) {
  const struct {
    const char* name;
    std::string writer;  // of the input, on the shell
    std::string told;
  } cases[] = {
      {"endless.md", "yes 'Words of a paragraph, the same again and again.'", ""},
      {"endless.book", "yes 'A line of the book, the same again and again.'", ""},
      {"long.book", "yes 'A line of the book.' | head -c 8000000",
       " (the whole input has 8,000,000 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = dir_ / c.name;
    std::string command;
    if (c.told.empty()) {
      command = "mkfifo " + Quoted(input) + " && (" + c.writer + " >" + Quoted(input) +
                " 2>/dev/null &); ";
    } else {
      command = c.writer + " >" + Quoted(input) + "; ";
    }
    // A makebook that read on for ever would be stopped after a minute.
    command += "timeout 60 " + Quoted(makebook_) + " image " + Quoted(input) + " -o " +
               Quoted(dir_ / "out") + " 2>" + Quoted(dir_ / "stderr") + "; echo $? >" +
               Quoted(dir_ / "rc");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadText(dir_ / "rc"), "1\n");
    const std::string err = ReadText(dir_ / "stderr");
    EXPECT_NE(err.find(": error: the text takes more than 64,512 bytes: the input up to line "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(c.told + ", and makebook went no further"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir_ / "out"));
  }
}
