// The book source: a UTF-8 text file of directives and text lines, read into
// a Book that holds everything the image needs, already in code page 437 and
// with every stored line in its final stored form. docs/book-format.md
// describes the format for authors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "makebook/source/diagnostics.h"
#include "manuscript/layout.h"

namespace makebook {

struct StoredLine {
  int source_line = 0;
  std::string stored;  // the bytes as they lie in the text, the 0x0D included
  std::string text;    // what the line decodes to, emphasis codes kept, not cut
  bool wide = false;   // after ".wide": meant to pass the screen's edge
};

// A title, information line or section name, in code page 437.
struct FieldText {
  std::string text;
  int source_line = 0;
};

struct SectionStart {
  FieldText name;
  size_t first_line = 0;  // index into Book::lines of the section's first line
};

struct Book {
  std::string running_title;
  std::vector<FieldText> menu_titles;
  uint8_t menu_style = 1;
  uint8_t colour_scheme = 0;
  uint8_t left_margin = 0;
  uint8_t output_permission = 3;  // print and file
  std::vector<FieldText> info_lines;
  std::vector<SectionStart> sections;
  std::vector<StoredLine> lines;
};

struct ParsedBook {
  Book book;
  std::vector<Diagnostic> diagnostics;  // errors of the source, in line order
  // A line too long for any book stopped the reading: no more of the source
  // can make the book fit.
  bool over_limits = false;
};

struct SourceOptions {
  // Characters without a code page 437 code that have an obvious
  // replacement ("“" gives "\"", "…" "...") take it, with one warning per
  // character; without it they are errors that name the replacement.
  bool transliterate = false;
  // Warn about text lines that pass the screen's 80 columns.
  bool width_warnings = true;
  // Warn about a "~" that touches another character (a page-break mark all
  // the same, as in ~/books).
  bool tilde_warnings = true;
};

// Reads a whole book source. Errors name the line and, where it helps, the
// column (in characters) of the fault; reading goes on after an error so that
// one run reports them all. Counts and sizes that only the whole book shows
// (lines, text bytes, sections) are checked by CheckLimits (image.h).
// Warnings tell what the screen will not show: a text line wider than the
// screen (and a fragment cut at column 80) unless ".wide" stands before it,
// a "~" inside a word. A line longer than kLongestLine bytes (a comment
// aside) is an error that ends the reading: stored, it alone would take
// more than the whole text of a book.
inline constexpr size_t kLongestLine = 6 * manuscript::layout::kTextSize;
ParsedBook ParseBook(std::string_view source, const SourceOptions& options = {});

// The end of the last whole line of a source's first part (after its line
// end), or the whole part when it holds no line end: where to stop reading a
// part of a longer source.
size_t EndOfWholeLines(std::string_view part);

// Whether a stored text line passes column 80 of the unscrolled screen, the
// margin included, so that its end needs sideways scrolling.
bool PassesScreenEdge(std::string_view stored, size_t margin);

}  // namespace makebook
