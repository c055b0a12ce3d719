#include "makebook/formats/page_notes.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <tuple>

namespace makebook {
namespace {

constexpr size_t kMostDigits = 5;  // a book has fewer lines, and so notes, than 100,000

size_t FirstShown(const NoteRow& row) {
  const size_t at = row.text.find_first_not_of(' ');
  return at == std::string::npos ? row.text.size() : at;
}

size_t ShownEnd(const NoteRow& row) {
  const size_t at = row.text.find_last_not_of(' ');
  return at == std::string::npos ? 0 : at + 1;
}

// A mark "[N]", N from 1, at a place of a text, and the place after it.
struct Mark {
  size_t number = 0;
  size_t end = 0;
};

std::optional<Mark> MarkAt(std::string_view text, size_t at) {
  if (at >= text.size() || text[at] != '[') return std::nullopt;
  size_t k = at + 1;
  size_t number = 0;
  while (k < text.size() && k - at <= kMostDigits && text[k] >= '0' && text[k] <= '9') {
    number = number * 10 + static_cast<size_t>(text[k++] - '0');
  }
  if (k == at + 1 || k >= text.size() || text[k] != ']' || number == 0) return std::nullopt;
  return Mark{number, k + 1};
}

// A note: "[N] address" after the margin.
struct Note {
  size_t row = 0;
  size_t begin = 0;
  Mark mark;
  std::string address;
  size_t address_begin = 0;
  size_t address_end = 0;
};

std::optional<Note> NoteIn(const std::vector<NoteRow>& rows, size_t r) {
  const NoteRow& row = rows[r];
  const size_t at = FirstShown(row);
  const std::optional<Mark> mark = MarkAt(row.text, at);
  if (!mark || mark->end + 1 >= row.text.size() || row.text[mark->end] != ' ' ||
      row.text[mark->end + 1] == ' ')
    return std::nullopt;
  const size_t end = ShownEnd(row);
  return Note{r,  at, *mark, row.text.substr(mark->end + 1, end - mark->end - 1), mark->end + 1,
              end};
}

// The notes that end the rows: numbered from 1 on the rows after an empty
// one, and nothing but empty rows after the last.
std::vector<Note> NotesAtEnd(const std::vector<NoteRow>& rows) {
  size_t end = rows.size();
  while (end > 0 && ShownEnd(rows[end - 1]) == 0) --end;
  const std::optional<Note> last = end > 0 ? NoteIn(rows, end - 1) : std::nullopt;
  if (!last || last->mark.number > end) return {};
  const size_t first = end - last->mark.number;
  if (first > 0 && ShownEnd(rows[first - 1]) != 0) return {};
  std::vector<Note> notes;
  for (size_t r = first; r < end; ++r) {
    const std::optional<Note> note = NoteIn(rows, r);
    if (!note || note->mark.number != notes.size() + 1) return {};
    notes.push_back(*note);
  }
  return notes;
}

// Only web and mail addresses are links; any other scheme (javascript:,
// file:, ...) or a name of the book's own stays text.
bool IsWebAddress(std::string_view address) {
  std::string scheme(address.substr(0, address.find(':') + 1));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return (scheme == "http:" || scheme == "https:") ? address.substr(scheme.size()).starts_with("//")
                                                   : scheme == "mailto:";
}

// The text of the link whose mark stands at place `at` of row r: the
// underlined characters before it, and when they begin the row's text, the
// underlined characters that end the rows before it (the text wrapped).
void LinkText(const std::vector<NoteRow>& rows, size_t r, size_t at, const std::string& address,
              std::vector<PageAnchor>& out) {
  size_t begin = at;
  while (begin > 0 && rows[r].underlined[begin - 1]) --begin;
  out.push_back({r, begin, at, "", address});
  while (begin == FirstShown(rows[r]) && r > 0) {
    --r;
    const size_t end = ShownEnd(rows[r]);
    begin = end;
    while (begin > 0 && rows[r].underlined[begin - 1]) --begin;
    if (begin == end) return;
    out.push_back({r, begin, end, "", address});
  }
}

}  // namespace

std::vector<PageAnchor> NoteAnchors(const std::vector<NoteRow>& rows, const std::string& prefix) {
  const std::vector<Note> notes = NotesAtEnd(rows);
  if (notes.empty()) return {};
  const auto id = [&](const char* kind, size_t n) {
    return prefix + kind + "-" + std::to_string(n);
  };
  std::vector<PageAnchor> out;
  std::vector<bool> marked(notes.size() + 1, false);
  for (size_t r = 0; r < notes.front().row; ++r) {
    const NoteRow& row = rows[r];
    for (size_t i = 1; i < row.text.size(); ++i) {
      const std::optional<Mark> mark = MarkAt(row.text, i);
      // A mark follows its link's underlined text and is not underlined.
      if (!mark || mark->number > notes.size() || !row.underlined[i - 1] || row.underlined[i])
        continue;
      const size_t n = mark->number;
      const std::string& address = notes[n - 1].address;
      if (IsWebAddress(address)) LinkText(rows, r, i, address, out);
      out.push_back({r, i, mark->end, marked[n] ? "" : id("mark", n), "#" + id("note", n)});
      marked[n] = true;
      i = mark->end - 1;
    }
  }
  for (const Note& note : notes) {
    const size_t n = note.mark.number;
    out.push_back(
        {note.row, note.begin, note.mark.end, id("note", n), marked[n] ? "#" + id("mark", n) : ""});
    if (IsWebAddress(note.address)) {
      out.push_back({note.row, note.address_begin, note.address_end, "", note.address});
    }
  }
  std::sort(out.begin(), out.end(), [](const PageAnchor& a, const PageAnchor& b) {
    return std::tie(a.row, a.begin) < std::tie(b.row, b.begin);
  });
  return out;
}

}  // namespace makebook
