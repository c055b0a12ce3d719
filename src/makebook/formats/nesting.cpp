#include "makebook/formats/nesting.h"

#include <optional>
#include <vector>

namespace makebook {
namespace {

// A list item or a block quote open at the start of a line.
struct Container {
  bool quote = false;
  size_t content_column = 0;  // an item's: where its text starts
};

// A line read from the left: the byte and the column (a tab to the next
// multiple of four, as CommonMark counts them). The end of the blanks ahead
// is kept once found, so that items matched one after the other in the same
// indentation do not read it again.
struct Cursor {
  std::string_view line;
  size_t at = 0;
  size_t column = 0;
  mutable size_t blanks_end = 0;  // a byte where blanks end, at or after `at` when known
  mutable size_t blanks_end_column = 0;

  char Peek() const { return at < line.size() ? line[at] : '\0'; }
  bool AtBlank() const { return Peek() == ' ' || Peek() == '\t'; }
  void Advance() {
    column = line[at] == '\t' ? (column / 4 + 1) * 4 : column + 1;
    ++at;
  }
  // The column of the next character that is not a blank.
  size_t NextColumn() const {
    if (blanks_end >= at && blanks_end > 0) return blanks_end_column;
    Cursor probe{line, at, column};
    while (probe.AtBlank()) probe.Advance();
    blanks_end = probe.at;
    blanks_end_column = probe.column;
    return probe.column;
  }
  void SkipBlanksTo(size_t to) {
    while (AtBlank() && column < to) Advance();
  }
  void SkipBlanks() {
    while (AtBlank()) Advance();
  }
};

constexpr size_t kCodeIndent = 4;  // a line indented this far more is code, no container

bool Continues(Cursor& c, const Container& k) {
  if (!k.quote) {
    if (c.NextColumn() < k.content_column) return false;
    c.SkipBlanksTo(k.content_column);
    return true;
  }
  Cursor probe = c;
  if (probe.NextColumn() >= probe.column + kCodeIndent) return false;
  probe.SkipBlanks();
  if (probe.Peek() != '>') return false;
  probe.Advance();
  if (probe.AtBlank()) probe.Advance();
  c = probe;
  return true;
}

// The list marker at the cursor ("-", "+", "*", or up to nine digits and
// "." or ")"), followed by a blank or the line's end: its length, else 0.
size_t MarkerLength(const Cursor& c) {
  const std::string_view rest = c.line.substr(c.at);
  size_t length = 0;
  if (!rest.empty() && (rest[0] == '-' || rest[0] == '+' || rest[0] == '*')) {
    length = 1;
  } else {
    while (length < rest.size() && length < 9 && rest[length] >= '0' && rest[length] <= '9') {
      ++length;
    }
    if (length == 0 || length >= rest.size() || (rest[length] != '.' && rest[length] != ')')) {
      return 0;
    }
    ++length;
  }
  const bool ends = length == rest.size() || rest[length] == ' ' || rest[length] == '\t';
  return ends ? length : 0;
}

// A container that the line opens at the cursor, after at most three
// columns of blanks: ">" or a list marker.
std::optional<Container> Opens(Cursor& c) {
  Cursor probe = c;
  if (probe.NextColumn() >= probe.column + kCodeIndent) return std::nullopt;
  probe.SkipBlanks();
  if (probe.Peek() == '>') {
    probe.Advance();
    if (probe.AtBlank()) probe.Advance();
    c = probe;
    return Container{true, 0};
  }
  const size_t marker = MarkerLength(probe);
  if (marker == 0) return std::nullopt;
  for (size_t i = 0; i < marker; ++i) probe.Advance();
  const size_t after_marker = probe.column;
  const size_t text = probe.NextColumn();
  // One blank after the marker when the item is empty or its text is code.
  const bool empty = probe.line.find_first_not_of(" \t", probe.at) == std::string_view::npos;
  const size_t content = empty || text - after_marker > kCodeIndent ? after_marker + 1 : text;
  probe.SkipBlanksTo(content);
  c = probe;
  return Container{false, content};
}

struct LineRead {
  size_t matched = 0;             // containers of the lines before that continue
  std::vector<Container> opened;  // containers the line opens
  std::vector<size_t> ends;       // the byte after each container's part of the line
};

LineRead Read(std::string_view line, const std::vector<Container>& open) {
  LineRead read;
  Cursor c{line};
  for (const Container& k : open) {
    if (!Continues(c, k)) break;
    ++read.matched;
    read.ends.push_back(c.at);
  }
  while (std::optional<Container> k = Opens(c)) {
    read.opened.push_back(*k);
    read.ends.push_back(c.at);
  }
  return read;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The line with its leading tabs (up to byte `to`) written as spaces.
std::string WithoutTabs(std::string_view line, size_t to) {
  std::string out;
  size_t column = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (i < to && line[i] == '\t') {
      const size_t next = (column / 4 + 1) * 4;
      out.append(next - column, ' ');
      column = next;
    } else {
      out.push_back(line[i]);
      ++column;
    }
  }
  return out;
}

}  // namespace

Flattened FlattenedNesting(std::string_view markdown, size_t deepest) {
  Flattened out;
  std::vector<Container> open;
  size_t first_quote = 0;   // the lowest quote among the open containers; open.size(): none
  bool after_text = false;  // the line before held text: this one may continue it lazily
  size_t line_start = 0;
  int number = 0;
  while (line_start < markdown.size()) {
    ++number;
    const size_t newline = markdown.find('\n', line_start);
    const size_t line_end = newline == std::string_view::npos ? markdown.size() : newline + 1;
    std::string line(markdown.substr(line_start, line_end - line_start));
    line_start = line_end;
    std::string ending;  // the line end, read apart from the line
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
      ending.insert(ending.begin(), line.back());
      line.pop_back();
    }
    if (IsBlank(line)) {
      // Items stay open through a blank line; a quote and what it holds end.
      open.resize(first_quote);
      after_text = false;
      out.text += line + ending;
      continue;
    }
    LineRead read = Read(line, open);
    if (read.ends.size() > deepest && line.find('\t') < read.ends.back()) {
      line = WithoutTabs(line, read.ends.back());
      read = Read(line, open);
    }
    const bool lazy = read.opened.empty() && read.matched < open.size() && after_text;
    if (!lazy) {
      open.resize(read.matched);
      first_quote = std::min(first_quote, open.size());
      for (const Container& k : read.opened) {
        open.push_back(k);
        if (first_quote == open.size() - 1 && !k.quote) first_quote = open.size();
      }
    }
    out.depth = std::max(out.depth, open.size());
    after_text = true;
    if (read.ends.size() > deepest) {
      if (out.first_line == 0) out.first_line = number;
      const size_t from = deepest == 0 ? 0 : read.ends[deepest - 1];
      line.erase(from, read.ends.back() - from);
    }
    out.text += line + ending;
  }
  return out;
}

}  // namespace makebook
