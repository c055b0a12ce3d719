// Lines of more "|" than a table of a book can have columns, read so that
// the parser need not split them: its table reading takes time that grows
// with the square of the cells of a row, and a row of 30,000 cells takes
// seconds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace makebook {

// A line of a book shows at most 255 characters, and a table column takes
// at least two of them (its text and a rule).
inline constexpr size_t kMostTableColumns = 128;

struct NarrowedRows {
  std::string text;    // the Markdown, the "|" after the last column escaped
  int first_line = 0;  // the first line that holds more; 0: none does
  size_t most = 0;     // the most "|" a line holds
};

// The Markdown with every "|" after the first `columns` + 1 of a line
// written "\|", so that it reads as text in a table cell or a paragraph
// (where it shows as "|" all the same), outside fenced code blocks. A
// Markdown without such lines is returned unchanged, byte for byte.
NarrowedRows NarrowedTableRows(std::string_view markdown, size_t columns = kMostTableColumns);

}  // namespace makebook
