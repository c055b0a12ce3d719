// Text on its way from Markdown into book source lines: characters with their
// emphasis, wrapped to a width, put into table cells and written out as
// source text with the inline forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace makebook {

enum class Emphasis : uint8_t { kNone, kBold, kItalic, kUnderline };

// One screen column: a character that code page 437 has (in its Unicode
// form) and the emphasis it is shown in. U+000A in a run of cells is a
// forced line break.
struct Cell {
  char32_t ch = U' ';
  Emphasis emphasis = Emphasis::kNone;
};
using Cells = std::vector<Cell>;

Cells PlainCells(std::u32string_view text, Emphasis emphasis = Emphasis::kNone);

// Whether the cells from `from` on show anything but blanks and line breaks.
bool ShowsText(const Cells& cells, size_t from = 0);

// Breaks cells into lines of at most width columns at blanks (and at the
// forced breaks); a word longer than the width is cut. Blanks at the start
// and end of a line are dropped. Always at least one line.
std::vector<Cells> Wrap(const Cells& cells, size_t width);

// A text line of the book source that shows the cells: emphasis as {b} {i}
// {u}, "{" as "{{", blanks at the end dropped. A line that the source would
// read otherwise (a directive's ".", the prefixes "-C-" and "[X") is
// written so that it shows as it stands.
std::string SourceLine(const Cells& cells);

enum class Align : uint8_t { kLeft, kCentre, kRight };

// A table drawn with the single-line box characters of code page 437, at
// most width columns wide where the cells allow: each column as wide as its
// widest cell, the widest columns narrowed and their cells wrapped when the
// table would be wider (no further than their longest word when that is
// enough). The first row, when it is the header, is ruled off from the
// others; when a row takes more than one line, every row is ruled off. Rows
// with fewer cells than columns are filled with empty ones. When the
// narrowed columns would cut more words than one column would, the table is
// drawn as one column instead, every row ruled off: a row for each row of
// the body, its lines "Header: value" for the cells that show something, or
// without a header (or a body), a row for each such cell.
std::vector<Cells> DrawTable(const std::vector<std::vector<Cells>>& rows,
                             const std::vector<Align>& aligns, size_t width, bool header = true);

}  // namespace makebook
