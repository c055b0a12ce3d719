#include "makebook/cli/commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "makebook/cli/command_table.h"
#include "makebook/cli/viewer_lookup.h"
#include "makebook/formats/decompile.h"
#include "makebook/formats/html.h"
#include "makebook/formats/markdown.h"
#include "makebook/image/binder.h"
#include "makebook/image/check.h"
#include "makebook/image/image.h"
#include "makebook/image/import.h"
#include "makebook/image/strip.h"
#include "makebook/source/diagnostics.h"
#include "makebook/source/source.h"
#include "makebook/source/source_encoding.h"
#include "manuscript/layout.h"
#include "manuscript/manuscript.h"
#include "platform/posix/files.h"

namespace makebook {
namespace {

namespace layout = manuscript::layout;
using Bytes = std::vector<uint8_t>;

// Whether two paths name one and the same file (the same device and inode,
// so also through a symbolic or a hard link); false when either is missing.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

void FileError(Context& c, const std::string& file, const std::string& message) {
  c.err << FormatDiagnostic(file, {Diagnostic::Kind::kError, 0, 0, message}) << "\n";
}

std::optional<Bytes> Read(Context& c, const std::string& path) {
  platform::FileBytes file = platform::ReadWholeFile(path);
  if (!file.error.empty()) {
    FileError(c, path, "cannot read it: " + file.error);
    return std::nullopt;
  }
  return std::move(file.bytes);
}

// "-o -" is the standard output.
bool ToStandardOutput(const Context& c) {
  return c.options.output == "-";
}

// The output as messages name it.
std::string OutputName(const Context& c) {
  return ToStandardOutput(c) ? "standard output" : Shown(c.options.output);
}

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

int Write(Context& c, std::span<const uint8_t> bytes, platform::WriteOptions how = {}) {
  how.force = c.options.force;
  const platform::WriteResult written =
      ToStandardOutput(c) ? platform::WriteStandardOutput(bytes)
                          : platform::WriteFileReplacing(c.options.output, bytes, how);
  if (written.kind == platform::WriteResult::Kind::kDone) return kExitDone;
  const bool protected_file = written.kind == platform::WriteResult::Kind::kWriteProtected;
  FileError(c, OutputName(c),
            "cannot write it: " + written.error + (protected_file ? "; --force replaces it" : ""));
  return kExitBadInput;
}

bool EndsWith(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         std::equal(
             suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
             [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Markdown when --from says so, else when the name ends in .md or .markdown.
bool ReadsMarkdown(const Options& o) {
  if (!o.from.empty()) return o.from == "markdown";
  return EndsWith(o.input, ".md") || EndsWith(o.input, ".markdown");
}

std::string_view Text(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

MarkdownOptions MarkdownOptionsOf(const Options& o) {
  return {.width = o.width,
          .sections_level = o.sections_level,
          .verbose = o.verbose,
          .name = std::filesystem::path(o.input).stem().string()};
}

void Report(Context& c, const std::vector<Diagnostic>& diagnostics) {
  c.err << FormatDiagnostics(c.options.input, diagnostics);
}

// A book source or a Markdown text compiled, with the source a Markdown
// text makes ("" for a book source).
struct CompiledInput {
  Compilation compilation;
  std::string source;
};

// Compiles what has been read of the input: all of it, or its first part
// up to a place where a longer input may be cut.
CompiledInput CompileRead(const Context& c, std::string_view raw, const InputExtent& read,
                          bool markdown) {
  const std::string converted = c.options.cp437 ? Cp437SourceToUtf8(raw) : std::string();
  std::string_view text = c.options.cp437 ? std::string_view(converted) : raw;
  InputExtent extent = read;
  if (!read.whole) {
    text = text.substr(0, markdown ? MarkdownPartEnd(text) : EndOfWholeLines(text));
    extent.last_line = static_cast<int>(std::count(text.begin(), text.end(), '\n') +
                                        (text.ends_with('\n') ? 0 : 1));
  }
  if (!markdown) return {CompileBook(text, {.transliterate = c.options.transliterate}, extent), ""};
  MarkdownCompilation m = CompileMarkdown(text, MarkdownOptionsOf(c.options), extent);
  return {std::move(m.compilation), std::move(m.source)};
}

// The input is read in parts of growing size and compiled after each, so
// that reading stops as soon as what was read certainly makes more text than
// a book holds; a book that fits is read whole, most in the first part.
constexpr size_t kFirstPart = 256 * 1024;
constexpr size_t kPartGrowth = 4;

std::optional<CompiledInput> CompileInput(Context& c, bool markdown) {
  platform::FileReader reader(c.options.input);
  Bytes bytes;
  for (size_t part = kFirstPart;; part *= kPartGrowth) {
    if (!reader.ReadUpTo(bytes, part)) {
      FileError(c, c.options.input, "cannot read it: " + reader.error());
      return std::nullopt;
    }
    CompiledInput compiled = CompileRead(
        c, Text(bytes), {.whole = reader.at_end(), .file_size = reader.file_size()}, markdown);
    if (reader.at_end() || compiled.compilation.over_limits) {
      Report(c, compiled.compilation.diagnostics);
      return compiled;
    }
  }
}

std::optional<Bytes> Compile(Context& c) {
  std::optional<CompiledInput> compiled = CompileInput(c, ReadsMarkdown(c.options));
  if (!compiled || compiled->compilation.block.empty()) return std::nullopt;
  return std::move(compiled->compilation.block);
}

// A new book program gets the permissions of the viewer it copies, with
// execute permission wherever that has read permission, so that it can run.
platform::WriteOptions ProgramMode(const std::string& viewer) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::perms mode = fs::status(viewer, ec).permissions() & fs::perms::mask;
  if (ec) return {0777};
  const unsigned bits = static_cast<unsigned>(mode);
  return {bits | (bits & 0444) >> 2};
}

// A block that breaks an invariant is refused unless forced; where tells
// where it lies in its file ("" for a bare or a compiled block).
bool AcceptBlock(Context& c, const std::string& name, std::span<const uint8_t> block,
                 const std::string& where = "") {
  const std::vector<std::string> broken = BrokenInvariants(block);
  const Diagnostic::Kind kind =
      c.options.force ? Diagnostic::Kind::kWarning : Diagnostic::Kind::kError;
  for (const std::string& problem : broken) {
    c.err << FormatDiagnostic(
                 name, {kind, 0, 0, "the block" + where + " breaks an invariant: " + problem})
          << "\n";
  }
  if (broken.empty() || c.options.force) return true;
  const bool binds = Takes(RowOf(c.options.command), Option::kViewer);
  c.err << "makebook: nothing written; --force " << (binds ? "binds" : "takes")
        << " a block that breaks an invariant\n";
  return false;
}

// The input file and the book found in it; book.block points into bytes.
struct InputBook {
  Bytes bytes;
  BookFile book;
};

std::optional<InputBook> ReadBook(Context& c) {
  std::optional<Bytes> bytes = Read(c, c.options.input);
  if (!bytes) return std::nullopt;
  InputBook in{std::move(*bytes), {}};
  in.book = FindBook(in.bytes);
  if (!in.book.error.empty()) {
    FileError(c, c.options.input, in.book.error);
    return std::nullopt;
  }
  return in;
}

// Where the block of an input lies, for messages about it.
std::string BlockWhere(const BookFile& book) {
  switch (book.kind) {
    case BookFileKind::kBareBlock:
      return "";
    case BookFileKind::kBookProgram:
      return " at byte " + Grouped(book.offset);
    case BookFileKind::kDosBookProgram:
      return " of the DOS program, at byte " + Grouped(book.offset) + ",";
  }
  return "";
}

int Bind(Context& c, std::span<const uint8_t> block) {
  const ViewerLookup found =
      c.options.viewer.empty() ? FindViewer() : ViewerLookup{c.options.viewer, {}};
  if (!found.error.empty()) {
    c.err << "makebook: error: " << Shown(found.error) << "\n";
    return kExitBadInput;
  }
  const std::string& viewer = found.path;
  std::optional<Bytes> program = Read(c, viewer);
  if (!program) return kExitBadInput;
  const BlockPlace place = FindBlock(*program);
  if (!place.error.empty()) {
    FileError(c, viewer, "cannot serve as the viewer to copy: it " + place.error);
    return kExitBadInput;
  }
  return Write(c, StripSymbols(BindBlock(*program, place.offset, block)), ProgramMode(viewer));
}

// The summary goes with the reports, unless the book itself went there (to
// the standard output, a pipe or a device): then it goes with the errors.
void Summary(Context& c, std::span<const uint8_t> block) {
  const uint16_t lines = manuscript::LineCount(manuscript::Open(block));
  std::error_code ec;
  const bool streamed =
      ToStandardOutput(c) || !std::filesystem::is_regular_file(c.options.output, ec);
  (streamed ? c.err : c.out) << "makebook: wrote " << OutputName(c) << " (" << Grouped(lines)
                             << (lines == 1 ? " line, " : " lines, ")
                             << Grouped(TextBytesUsed(block)) << " of "
                             << Grouped(layout::kTextSize) << " text bytes)\n";
}

// The block of an image or a book program, or compiled from a source: a
// Markdown file, a file named *.book (or --from book), or any file that holds
// no NUL byte and is no block.
std::optional<Bytes> BlockOfInput(Context& c) {
  const bool book_source = c.options.from == "book" || EndsWith(c.options.input, ".book");
  if (ReadsMarkdown(c.options) || book_source) return Compile(c);
  std::optional<Bytes> file = Read(c, c.options.input);
  if (!file) return std::nullopt;
  const BookFile found = FindBook(*file);
  if (found.error.empty()) return Bytes(found.block.begin(), found.block.end());
  if (std::find(file->begin(), file->end(), 0) == file->end()) return Compile(c);
  FileError(c, c.options.input, found.error);
  return std::nullopt;
}

}  // namespace

int RunImage(Context& c) {
  std::optional<Bytes> block = Compile(c);
  if (!block) return kExitBadInput;
  const int result = Write(c, *block);
  if (result == kExitDone) Summary(c, *block);
  return result;
}

int RunBuild(Context& c) {
  std::optional<Bytes> block = Compile(c);
  if (!block) return kExitBadInput;
  if (!AcceptBlock(c, c.options.input, *block)) return kExitBadInput;
  const int result = Bind(c, *block);
  if (result == kExitDone) Summary(c, *block);
  return result;
}

int RunBind(Context& c) {
  std::optional<InputBook> in = ReadBook(c);
  if (!in) return kExitBadInput;
  if (!AcceptBlock(c, c.options.input, in->book.block, BlockWhere(in->book))) return kExitBadInput;
  return Bind(c, in->book.block);
}

int RunExtract(Context& c) {
  std::optional<InputBook> in = ReadBook(c);
  if (!in) return kExitBadInput;
  if (!AcceptBlock(c, c.options.input, in->book.block, BlockWhere(in->book))) return kExitBadInput;
  return Write(c, in->book.block);
}

int RunSource(Context& c) {
  std::optional<InputBook> in = ReadBook(c);
  if (!in) return kExitBadInput;
  if (!AcceptBlock(c, c.options.input, in->book.block, BlockWhere(in->book))) return kExitBadInput;
  const Decompiled source = DecompileBlock(in->book.block);
  c.err << FormatDiagnostics(OutputName(c), source.warnings);
  if (!c.options.cp437) return Write(c, AsBytes(source.source));
  const Cp437Source bytes = Utf8SourceToCp437(source.source);
  c.err << FormatDiagnostics(OutputName(c), bytes.errors);
  if (!bytes.errors.empty()) return kExitBadInput;
  return Write(c, AsBytes(bytes.bytes));
}

int RunConvert(Context& c) {
  std::optional<CompiledInput> converted = CompileInput(c, true);
  if (!converted || converted->compilation.block.empty()) return kExitBadInput;
  return Write(c, AsBytes(converted->source));
}

int RunHtml(Context& c) {
  std::optional<Bytes> block = BlockOfInput(c);
  if (!block) return kExitBadInput;
  // A web page of the book is made only when it allows output to a file.
  if (!manuscript::AllowsFileOutput(manuscript::Open(*block))) {
    FileError(c, c.options.input,
              "the book allows no output to a file, so makebook makes no web page of it");
    return kExitBadInput;
  }
  const std::string page = BookPage(*block);
  return Write(c, std::span(reinterpret_cast<const uint8_t*>(page.data()), page.size()));
}

int RunCheck(Context& c) {
  std::optional<InputBook> in = ReadBook(c);
  if (!in) return kExitBadInput;
  c.out << c.options.input << ": " << DescribeBookFile(in->book) << "\n";
  const BlockReport report = ReportBlock(in->book.block);
  c.out << report.text;
  return report.ok ? kExitDone : kExitBadInput;
}

int RunCommand(const Options& options, std::ostream& out, std::ostream& err) {
  Context c{options, out, err};
  if (!options.output.empty() && SameFile(options.input, options.output)) {
    err << "makebook: -o names the input file " << Shown(options.input)
        << " itself; nothing written (give another output file)\n";
    return kExitBadUsage;
  }
  return RowOf(options.command).run(c);
}

}  // namespace makebook
