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

// Narrows the widest columns, one column at a time, until the columns fit
// in room or none is wider than a few columns.
void Narrow(std::vector<size_t>& widths, size_t room) {
  constexpr size_t kNarrowest = 3;
  while (std::accumulate(widths.begin(), widths.end(), size_t{0}) > room) {
    auto widest = std::max_element(widths.begin(), widths.end());
    if (*widest <= kNarrowest) return;
    --*widest;
  }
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

// The lines of one row: each cell wrapped to its column, side by side.
std::vector<Cells> RowLines(const std::vector<Cells>& row, const std::vector<size_t>& widths,
                            const std::vector<Align>& aligns) {
  std::vector<std::vector<Cells>> wrapped;
  size_t height = 1;
  for (size_t k = 0; k < widths.size(); ++k) {
    wrapped.push_back(Wrap(k < row.size() ? row[k] : Cells{}, widths[k]));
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

}  // namespace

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

std::vector<Cells> DrawTable(const std::vector<std::vector<Cells>>& rows,
                             const std::vector<Align>& aligns, size_t width, bool header) {
  size_t columns = aligns.size();
  for (const auto& row : rows) columns = std::max(columns, row.size());
  std::vector<size_t> widths(columns, 1);
  for (const auto& row : rows) {
    for (size_t k = 0; k < row.size(); ++k) {
      for (const Cells& line : Wrap(row[k], SIZE_MAX)) widths[k] = std::max(widths[k], line.size());
    }
  }
  const size_t frame = 3 * columns + 1;
  Narrow(widths, width > frame ? width - frame : 0);
  std::vector<std::vector<Cells>> drawn;
  bool tall = false;
  for (size_t r = 0; r < rows.size(); ++r) {
    drawn.push_back(RowLines(rows[r], widths, aligns));
    tall = tall || ((r > 0 || !header) && drawn.back().size() > 1);
  }
  std::vector<Cells> out{Rule(widths, U'┌', U'┬', U'┐')};
  for (size_t r = 0; r < drawn.size(); ++r) {
    if (r > 0 && ((r == 1 && header) || tall)) out.push_back(Rule(widths, U'├', U'┼', U'┤'));
    out.insert(out.end(), drawn[r].begin(), drawn[r].end());
  }
  out.push_back(Rule(widths, U'└', U'┴', U'┘'));
  return out;
}

}  // namespace makebook
