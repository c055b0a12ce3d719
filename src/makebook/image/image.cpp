/*
 * Compiles a book source into the fixed-size manuscript block. CompileBook parses the source,
 * checks the limits if parsing gave no errors, sorts the diagnostics by line and calls WriteImage
 * only when no error is left. WriteImage fills the block with filler bytes first and then places
 * text, line index and tables over it through the Put helpers. Those helpers do no bounds checks
 * of their own, so they depend on CheckLimits having passed.
 */
#include "makebook/image/image.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "manuscript/layout.h"

namespace makebook {
namespace {

namespace layout = manuscript::layout;

// Compared with the decoded text of a line, not with its stored bytes, which compression can make
// shorter.
constexpr size_t kLineTextMax = 255;

// Column 0 makes FormatDiagnostic leave the column out; a line of 0 leaves out both.
Diagnostic ErrorAt(int line, std::string message) {
  return {Diagnostic::Kind::kError, line, 0, std::move(message)};
}

// "N things, X over the limit of M" with the numbers grouped.
std::string OverLimit(size_t count, std::string_view what, size_t limit) {
  return Grouped(count) + " " + std::string(what) + ", " + Grouped(count - limit) +
         " over the limit of " + Grouped(limit);
}

// The two overloads let CheckCount find the source line of plain fields and of sections alike; a
// section is placed by its name.
int SourceLine(const FieldText& item) {
  return item.source_line;
}
int SourceLine(const SectionStart& section) {
  return section.name.source_line;
}

// More items than the limit: an error at the first one too many.
template <typename Item>
void CheckCount(std::vector<Diagnostic>& out, const std::vector<Item>& items, std::string_view what,
                size_t limit) {
  if (items.size() <= limit) return;
  // Items count from 0, so items[limit] is the first one too many. With 58 sections and a limit of
  // 56 the error stands at the 57th and says "2 over the limit of 56".
  out.push_back(ErrorAt(SourceLine(items[limit]), OverLimit(items.size(), what, limit) +
                                                      " (the first one too many is here)"));
}

// How far over a limit: "N things, X over the limit of M" for a whole input;
// for a part of it, how much the part already makes.
std::string HowFarOver(size_t count, std::string_view what, size_t limit,
                       const InputExtent& input) {
  // For a partial input the count is only a lower bound, so the other wording gives the last line
  // read and, when known, the size of the whole input.
  if (input.whole) return OverLimit(count, what, limit);
  return "more than " + Grouped(limit) + " " + std::string(what) + ": the input up to line " +
         Grouped(static_cast<size_t>(input.last_line)) + " already makes " + Grouped(count) + ", " +
         Grouped(count - limit) + " over" +
         (input.file_size > 0 ? " (the whole input has " + Grouped(input.file_size) + " bytes)"
                              : "") +
         ", and makebook went no further";
}

// The text's limit, at the line that passes it; when that line is in a
// section after the first, at the section's line: the sections before it
// fit, and the book could end there.
void CheckText(std::vector<Diagnostic>& out, const Book& book, const InputExtent& input) {
  size_t used = 0;
  // The number of lines serves as "not passed", since no line has that index.
  size_t passed_at = book.lines.size();
  for (size_t k = 0; k < book.lines.size(); ++k) {
    // The sum goes on after the limit is passed, because the message needs the full amount, while
    // passed_at keeps the first line that went over.
    used += book.lines[k].stored.size();
    if (used > layout::kTextSize && passed_at == book.lines.size()) passed_at = k;
  }
  if (passed_at == book.lines.size()) return;
  const std::string amount =
      "the text takes " + HowFarOver(used, "bytes", layout::kTextSize, input);
  // Searching from the back gives the last section that starts at or before the passing line; this
  // relies on the sections being in ascending order of first_line.
  const auto after = std::find_if(book.sections.rbegin(), book.sections.rend(),
                                  [&](const SectionStart& s) { return s.first_line <= passed_at; });
  const int line = book.lines[passed_at].source_line;
  // The line is either before the first section or inside it, so there is no earlier section at
  // which the book could end, and the error names the line itself.
  if (after == book.sections.rend() || std::next(after) == book.sections.rend()) {
    out.push_back(ErrorAt(line, amount + " (this line passes the limit)"));
    return;
  }
  size_t fits = 0;
  // These lines all come before the one that passed the limit, so their sum is within it.
  for (size_t k = 0; k < after->first_line; ++k) fits += book.lines[k].stored.size();
  out.push_back(ErrorAt(after->name.source_line,
                        amount + "; the sections before this one fit in " + Grouped(fits) +
                            " bytes, and this one passes the limit at line " +
                            Grouped(static_cast<size_t>(line))));
}

// Stores a length byte followed by the characters. The room counts characters only, so a string
// can take room + 1 bytes; what it does not use keeps the filler.
void PutString(std::vector<uint8_t>& block, size_t table_offset, std::string_view text,
               size_t room) {
  text = text.substr(0, room);
  const size_t at = layout::kTablesOffset + table_offset;
  block[at] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), block.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

void PutByte(std::vector<uint8_t>& block, size_t table_offset, uint8_t value) {
  block[layout::kTablesOffset + table_offset] = value;
}

// Low byte first: 0x1234 is stored as 34 12. A value above 0xFFFF would lose its upper bits; the
// line and text limits keep line numbers and offsets below that.
void PutWord(std::vector<uint8_t>& block, size_t table_offset, size_t value) {
  PutByte(block, table_offset, static_cast<uint8_t>(value & 0xFF));
  PutByte(block, table_offset + 1, static_cast<uint8_t>(value >> 8));
}

// Each index entry is the sum of the stored lengths before it, so lines of 10, 5 and 8 bytes start
// at 0, 10 and 15. The stored strings are copied one after another with nothing added between
// them, so each must already carry its line end.
void PutLines(std::vector<uint8_t>& block, const Book& book) {
  size_t offset = 0;
  for (size_t k = 1; k <= book.lines.size(); ++k) {
    const std::string& stored = book.lines[k - 1].stored;
    PutWord(block, layout::LineIndexAt(k), offset);
    std::copy(stored.begin(), stored.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
    offset += stored.size();
  }
  PutWord(block, layout::kLineCount, book.lines.size());
  PutWord(block, layout::kUnusedWords, book.lines.size());
  // The zeros must be written explicitly, because the tables hold filler bytes by now.
  for (size_t w = 1; w < 7; ++w) PutWord(block, layout::kUnusedWords + 2 * w, 0);
}

}  // namespace

std::vector<Diagnostic> CheckLimits(const Book& book, const InputExtent& input) {
  std::vector<Diagnostic> out;
  if (book.lines.empty()) {
    out.push_back(ErrorAt(0, "the book has no stored lines; it needs at least one"));
  }
  if (book.lines.size() > layout::kLineMax) {
    // Index kLineMax holds line kLineMax + 1, the first one over.
    out.push_back(ErrorAt(book.lines[layout::kLineMax].source_line,
                          "the book has " +
                              HowFarOver(book.lines.size(), "lines", layout::kLineMax, input) +
                              " (line " + Grouped(layout::kLineMax + 1) + " is here)"));
  }
  CheckText(out, book, input);
  CheckCount(out, book.sections, "sections", layout::kSectionNameMax);
  CheckCount(out, book.menu_titles, "menu titles", layout::kMenuTitleMax);
  CheckCount(out, book.info_lines, "information lines", layout::kInfoLineMax);
  return out;
}

void WarnAboutLongLines(const Book& book, bool each, std::vector<Diagnostic>& out) {
  std::vector<const StoredLine*> long_lines;
  for (const StoredLine& line : book.lines) {
    if (line.text.size() > kLineTextMax) long_lines.push_back(&line);
  }
  if (long_lines.empty()) return;
  // A single long line gets the detailed warning even when not each, since there is nothing to sum
  // up.
  if (!each && long_lines.size() > 1) {
    const StoredLine& first = *long_lines.front();
    out.push_back({Diagnostic::Kind::kWarning, first.source_line, 0,
                   Grouped(long_lines.size()) +
                       " lines decode to more than 255 characters, the first here to " +
                       Grouped(first.text.size()) +
                       "; search, file output and printing see only the first 255 of each; "
                       "--verbose names every one"});
    return;
  }
  for (const StoredLine* line : long_lines) {
    out.push_back({Diagnostic::Kind::kWarning, line->source_line, 0,
                   "the line decodes to " + Grouped(line->text.size()) +
                       " characters; search, file output and printing see only the first 255"});
  }
}

std::vector<Diagnostic> SectionCountError(const Book& book) {
  std::vector<Diagnostic> out;
  CheckCount(out, book.sections, "sections", layout::kSectionNameMax);
  return out;
}

// Covers only text bytes and line count. An empty book passes here although CheckLimits rejects
// it.
bool OverTextLimits(const Book& book) {
  size_t used = 0;
  for (const StoredLine& line : book.lines) used += line.stored.size();
  return used > layout::kTextSize || book.lines.size() > layout::kLineMax;
}

std::vector<uint8_t> WriteImage(const Book& book) {
  // Must come before the writes: it keeps the text and tables within their places and the counts
  // small enough for the single bytes they are cast to.
  if (HasErrors(CheckLimits(book))) return {};
  std::vector<uint8_t> block(layout::kBlockSize, layout::kTableFiller);
  // Both fills have to precede the Put calls, which overwrite only the bytes they need and leave
  // the rest as filler.
  std::fill_n(block.begin(), layout::kTextSize, layout::kTextFiller);
  PutLines(block, book);
  PutByte(block, 0, 1);
  PutByte(block, layout::kLeftMargin, book.left_margin);
  PutByte(block, layout::kColourScheme, book.colour_scheme);
  PutString(block, layout::kRunningTitle, book.running_title, layout::kTitleRoom);
  PutByte(block, layout::kMenuTitleCount, static_cast<uint8_t>(book.menu_titles.size()));
  for (size_t k = 1; k <= book.menu_titles.size(); ++k) {
    PutString(block, layout::MenuTitleAt(k), book.menu_titles[k - 1].text, layout::kMenuTitleRoom);
  }
  PutByte(block, layout::kMenuStyle, book.menu_style);
  PutByte(block, layout::kSectionNameCount, static_cast<uint8_t>(book.sections.size()));
  PutByte(block, layout::kSectionCount, static_cast<uint8_t>(book.sections.size()));
  for (size_t i = 1; i <= book.sections.size(); ++i) {
    PutString(block, layout::SectionNameAt(i), book.sections[i - 1].name.text,
              layout::kSectionNameRoom);
    // first_line counts from 0 in the Book, while the table counts lines from 1: a section at the
    // very first line is stored as 1.
    PutWord(block, layout::SectionTableAt(i), book.sections[i - 1].first_line + 1);
  }
  PutByte(block, layout::kDictionaryUsed, 1);
  PutByte(block, layout::kInfoLineCount, static_cast<uint8_t>(book.info_lines.size()));
  for (size_t i = 1; i <= book.info_lines.size(); ++i) {
    PutString(block, layout::InfoLineAt(i), book.info_lines[i - 1].text, layout::kInfoLineRoom);
  }
  PutByte(block, layout::kOutputPermission, book.output_permission);
  return block;
}

Compilation CompileBook(std::string_view source, const SourceOptions& options,
                        const InputExtent& input) {
  ParsedBook parsed = ParseBook(source, options);
  Compilation result;
  result.diagnostics = std::move(parsed.diagnostics);
  // Worked out even when parsing failed, so the caller learns that more input cannot help whatever
  // other errors there are.
  result.over_limits = OverTextLimits(parsed.book) || parsed.over_limits;
  const bool parse_errors = HasErrors(result.diagnostics);
  if (!parse_errors) {
    std::vector<Diagnostic> limits = CheckLimits(parsed.book, input);
    result.diagnostics.insert(result.diagnostics.end(), limits.begin(), limits.end());
    WarnAboutLongLines(parsed.book, true, result.diagnostics);
  }
  std::stable_sort(result.diagnostics.begin(), result.diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  // Warnings do not prevent the block; after an error it stays empty.
  if (!HasErrors(result.diagnostics)) result.block = WriteImage(parsed.book);
  return result;
}

}  // namespace makebook
