#include "makebook/formats/text_cells.h"

#include <algorithm>
#include <numeric>

#include "makebook/source/text_codes.h"
#include "makebook/source/utf8.h"
#include "manuscript/manuscript.h"

namespace makebook {
namespace {

bool IsBreak(const Cell& c) {
  return c.ch == U'\n';
}
bool IsBlank(const Cell& c) {
  return c.ch == U' ';
}

// The codes that turn an emphasis on and off.
struct EmphasisCodes {
  uint8_t on = 0;
  uint8_t off = 0;
};

EmphasisCodes CodesOf(Emphasis e) {
  switch (e) {
    case Emphasis::kBold:
      return {manuscript::kBoldOn, manuscript::kBoldOff};
    case Emphasis::kItalic:
      return {manuscript::kItalicOn, manuscript::kItalicOff};
    case Emphasis::kUnderline:
      return {manuscript::kUnderlineOn, manuscript::kUnderlineOff};
    case Emphasis::kNone:
      break;
  }
  return {};
}

std::string_view OnForm(Emphasis e) {
  return e == Emphasis::kNone ? "" : FormOf(CodesOf(e).on);
}

std::string_view OffForm(Emphasis e) {
  return e == Emphasis::kNone ? "" : FormOf(CodesOf(e).off);
}

// The line that a line of cells fills: words and the blanks between them.
struct LineFiller {
  size_t width = 1;
  std::vector<Cells> lines{Cells{}};
  Cells word;
  Cells blanks;  // between the line so far and the word

  void PutWord() {
    if (word.empty()) return;
    Cells* line = &lines.back();
    if (!line->empty() && line->size() + blanks.size() + word.size() > width) {
      lines.emplace_back();
      line = &lines.back();
    }
    if (!line->empty()) line->insert(line->end(), blanks.begin(), blanks.end());
    for (const Cell& c : word) {
      if (lines.back().size() >= width) lines.emplace_back();
      lines.back().push_back(c);
    }
    word.clear();
    blanks.clear();
  }
};

Cells Aligned(const Cells& text, size_t width, Align align) {
  const size_t room = width > text.size() ? width - text.size() : 0;
  const size_t before = align == Align::kRight ? room : align == Align::kCentre ? room / 2 : 0;
  Cells out(before, Cell{});
  out.insert(out.end(), text.begin(), text.end());
  out.resize(std::max(out.size(), width), Cell{});
  return out;
}

using Rows = std::vector<std::vector<Cells>>;

// Narrows the widest column that is wider than its floor, one column at a
// time, until the columns fit in room or every column is at its floor.
void Narrow(std::vector<size_t>& widths, const std::vector<size_t>& floors, size_t room) {
  while (std::accumulate(widths.begin(), widths.end(), size_t{0}) > room) {
    size_t widest = widths.size();
    for (size_t k = 0; k < widths.size(); ++k) {
      if (widths[k] > floors[k] && (widest == widths.size() || widths[k] > widths[widest])) {
        widest = k;
      }
    }
    if (widest == widths.size()) return;
    --widths[widest];
  }
}

// Calls visit(column, length) for every word (run of cells that are
// neither blanks nor breaks) of every cell of the rows.
template <typename Visit>
void ForEachWord(const Rows& rows, Visit visit) {
  for (const auto& row : rows) {
    for (size_t k = 0; k < row.size(); ++k) {
      size_t length = 0;
      for (const Cell& c : row[k]) {
        if (IsBlank(c) || IsBreak(c)) {
          if (length > 0) visit(k, length);
          length = 0;
        } else {
          ++length;
        }
      }
      if (length > 0) visit(k, length);
    }
  }
}

// The widths of the columns: each as wide as its widest cell; when that is
// wider than width, the widest columns narrowed, first no further than
// their longest word, then down to a few columns.
std::vector<size_t> ColumnWidths(const Rows& rows, size_t columns, size_t width) {
  constexpr size_t kNarrowest = 3;
  std::vector<size_t> widths(columns, 1);
  for (const auto& row : rows) {
    for (size_t k = 0; k < row.size(); ++k) {
      for (const Cells& line : Wrap(row[k], SIZE_MAX)) widths[k] = std::max(widths[k], line.size());
    }
  }
  std::vector<size_t> longest_words(columns, 1);
  ForEachWord(rows, [&](size_t k, size_t length) {
    longest_words[k] = std::max(longest_words[k], length);
  });
  const size_t frame = 3 * columns + 1;
  const size_t room = width > frame ? width - frame : 0;
  Narrow(widths, longest_words, room);
  Narrow(widths, std::vector<size_t>(columns, kNarrowest), room);
  return widths;
}

// How many words of the rows are longer than their column, and so cut.
size_t CutWords(const Rows& rows, const std::vector<size_t>& widths) {
  size_t cut = 0;
  ForEachWord(rows, [&](size_t k, size_t length) { cut += length > widths[k]; });
  return cut;
}

bool RowShows(const std::vector<Cells>& row) {
  return std::ranges::any_of(row, [](const Cells& cells) { return ShowsText(cells); });
}

// The rows of a table as a table of one column. With a header and a body
// that shows something, a row of the table is a row of lines "Header:
// value", one for each column whose cell shows something; otherwise every
// cell that shows something is a row.
Rows Stacked(const Rows& rows, bool header) {
  const bool labelled =
      header && rows.size() > 1 && std::any_of(rows.begin() + 1, rows.end(), RowShows);
  Rows out;
  for (size_t r = labelled ? 1 : 0; r < rows.size(); ++r) {
    Cells lines;
    for (size_t k = 0; k < rows[r].size(); ++k) {
      const Cells& value = rows[r][k];
      if (!ShowsText(value)) continue;
      if (!labelled) {
        out.push_back({value});
        continue;
      }
      if (!lines.empty()) lines.push_back(Cell{U'\n'});
      if (k < rows[0].size() && ShowsText(rows[0][k])) {
        lines.insert(lines.end(), rows[0][k].begin(), rows[0][k].end());
        lines.push_back(Cell{U':'});
        lines.push_back(Cell{});
      }
      lines.insert(lines.end(), value.begin(), value.end());
    }
    if (!lines.empty()) out.push_back({std::move(lines)});
  }
  return out;
}

// A rule across the table: left, the line under each column, joints, right.
Cells Rule(const std::vector<size_t>& widths, char32_t left, char32_t joint, char32_t right) {
  Cells out{Cell{left}};
  for (size_t k = 0; k < widths.size(); ++k) {
    out.insert(out.end(), widths[k] + 2, Cell{U'─'});
    out.push_back(Cell{k + 1 < widths.size() ? joint : right});
  }
  return out;
}

// A cell's lines at a width, without the empty ones at its end (a line
// break whose text after it was left out).
std::vector<Cells> CellLines(const Cells& cell, size_t width) {
  std::vector<Cells> lines = Wrap(cell, width);
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// The lines of one row: each cell wrapped to its column, side by side.
std::vector<Cells> RowLines(const std::vector<Cells>& row, const std::vector<size_t>& widths,
                            const std::vector<Align>& aligns) {
  std::vector<std::vector<Cells>> wrapped;
  size_t height = 1;
  for (size_t k = 0; k < widths.size(); ++k) {
    wrapped.push_back(CellLines(k < row.size() ? row[k] : Cells{}, widths[k]));
    height = std::max(height, wrapped.back().size());
  }
  std::vector<Cells> out;
  for (size_t i = 0; i < height; ++i) {
    Cells line{Cell{U'│'}};
    for (size_t k = 0; k < widths.size(); ++k) {
      const Cells text = i < wrapped[k].size() ? wrapped[k][i] : Cells{};
      line.push_back(Cell{});
      const Cells cell = Aligned(text, widths[k], k < aligns.size() ? aligns[k] : Align::kLeft);
      line.insert(line.end(), cell.begin(), cell.end());
      line.push_back(Cell{});
      line.push_back(Cell{U'│'});
    }
    out.push_back(std::move(line));
  }
  return out;
}

// How the rows of a drawn table are ruled off.
struct Rules {
  bool header = true;           // the first row from the others
  bool rule_every_row = false;  // every row from the next, even of one line
};

// The table drawn at the widths: a row of lines for each row of cells.
// Every row is ruled off when one of them (the header aside) takes more
// than one line.
std::vector<Cells> DrawnTable(const Rows& rows, const std::vector<Align>& aligns,
                              const std::vector<size_t>& widths, Rules rules) {
  std::vector<std::vector<Cells>> drawn;
  bool tall = rules.rule_every_row;
  for (size_t r = 0; r < rows.size(); ++r) {
    drawn.push_back(RowLines(rows[r], widths, aligns));
    tall = tall || ((r > 0 || !rules.header) && drawn.back().size() > 1);
  }
  std::vector<Cells> out{Rule(widths, U'┌', U'┬', U'┐')};
  for (size_t r = 0; r < drawn.size(); ++r) {
    if (r > 0 && ((r == 1 && rules.header) || tall)) out.push_back(Rule(widths, U'├', U'┼', U'┤'));
    out.insert(out.end(), drawn[r].begin(), drawn[r].end());
  }
  out.push_back(Rule(widths, U'└', U'┴', U'┘'));
  return out;
}

}  // namespace

bool ShowsText(const Cells& cells, size_t from) {
  return std::any_of(cells.begin() + static_cast<std::ptrdiff_t>(std::min(from, cells.size())),
                     cells.end(), [](const Cell& c) { return !IsBlank(c) && !IsBreak(c); });
}

Cells PlainCells(std::u32string_view text, Emphasis emphasis) {
  Cells out;
  for (char32_t ch : text) out.push_back({ch, emphasis});
  return out;
}

std::vector<Cells> Wrap(const Cells& cells, size_t width) {
  LineFiller f;
  f.width = std::max<size_t>(width, 1);
  for (const Cell& c : cells) {
    if (IsBreak(c)) {
      f.PutWord();
      f.lines.emplace_back();
      f.blanks.clear();
    } else if (IsBlank(c)) {
      f.PutWord();
      f.blanks.push_back(c);
    } else {
      f.word.push_back(c);
    }
  }
  f.PutWord();
  return f.lines;
}

std::string SourceLine(const Cells& cells) {
  size_t end = cells.size();
  while (end > 0 && IsBlank(cells[end - 1])) --end;
  std::string out;
  Emphasis current = Emphasis::kNone;
  for (size_t i = 0; i < end; ++i) {
    const Cell& c = cells[i];
    if (c.emphasis != current) {
      out += c.emphasis == Emphasis::kNone ? OffForm(current) : OnForm(c.emphasis);
      current = c.emphasis;
    }
    if (c.ch == U'{') {
      out += FormOf('{');
    } else {
      AppendUtf8(out, c.ch);
    }
  }
  out += OffForm(current);
  // A leading "." would make a directive or a comment; "-C-" and "[X" would
  // be hidden as line prefixes. An off code in front changes nothing on
  // screen and keeps them text.
  if (out.starts_with('.')) return "." + out;
  if (out.starts_with("-C-") || out.starts_with("[X")) {
    return std::string(FormOf(manuscript::kBoldOff)) + out;
  }
  return out;
}

std::vector<Cells> DrawTable(const Rows& rows, const std::vector<Align>& aligns, size_t width,
                             bool header) {
  size_t columns = aligns.size();
  for (const auto& row : rows) columns = std::max(columns, row.size());
  const std::vector<size_t> widths = ColumnWidths(rows, columns, width);
  const size_t cut = columns > 1 ? CutWords(rows, widths) : 0;
  if (cut > 0) {
    const Rows stacked = Stacked(rows, header);
    const std::vector<size_t> stacked_widths = ColumnWidths(stacked, 1, width);
    if (CutWords(stacked, stacked_widths) < cut) {
      return DrawnTable(stacked, {}, stacked_widths, {.header = false, .rule_every_row = true});
    }
  }
  return DrawnTable(rows, aligns, widths, {.header = header, .rule_every_row = false});
}

}  // namespace makebook
