#include "makebook/formats/wide_rows.h"

#include <algorithm>

namespace makebook {
namespace {

// The fence a line opens or closes ("```", "~~~~", ...), after at most
// three spaces; "" for none.
std::string_view Fence(std::string_view line) {
  const size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos || start > 3) return {};
  const char mark = line[start];
  if (mark != '`' && mark != '~') return {};
  const size_t end = std::min(line.find_first_not_of(mark, start), line.size());
  return end - start >= 3 ? line.substr(start, end - start) : std::string_view();
}

// The pipes of a line that split cells: those not escaped by a backslash.
size_t CellPipes(std::string_view line) {
  size_t count = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '|') {
      ++count;
    }
  }
  return count;
}

// The line with its pipes after the first `keep` escaped.
std::string Escaped(std::string_view line, size_t keep) {
  std::string out;
  size_t seen = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      out += line.substr(i, 2);
      ++i;
      continue;
    }
    if (line[i] == '|' && ++seen > keep) out.push_back('\\');
    out.push_back(line[i]);
  }
  return out;
}

}  // namespace

NarrowedRows NarrowedTableRows(std::string_view markdown, size_t columns) {
  NarrowedRows out;
  std::string_view fence;  // of the code block the lines are in
  int number = 0;
  for (size_t start = 0; start < markdown.size();) {
    ++number;
    const size_t newline = markdown.find('\n', start);
    const size_t end = newline == std::string_view::npos ? markdown.size() : newline + 1;
    const std::string_view line = markdown.substr(start, end - start);
    start = end;
    const std::string_view mark = Fence(line);
    if (!fence.empty()) {
      if (mark.starts_with(fence) && mark.front() == fence.front()) fence = {};
      out.text += line;
      continue;
    }
    fence = mark;
    const size_t pipes = fence.empty() ? CellPipes(line) : 0;
    out.most = std::max(out.most, pipes);
    if (pipes <= columns + 1) {
      out.text += line;
      continue;
    }
    if (out.first_line == 0) out.first_line = number;
    out.text += Escaped(line, columns + 1);
  }
  return out;
}

}  // namespace makebook
