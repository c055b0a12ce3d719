#include "makebook/formats/markdown.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "makebook/formats/nesting.h"
#include "makebook/formats/problems.h"
#include "makebook/formats/raw_html.h"
#include "makebook/formats/shortened.h"
#include "makebook/formats/text_cells.h"
#include "makebook/formats/unicode_text.h"
#include "makebook/formats/wide_rows.h"
#include "makebook/source/text_codes.h"
#include "makebook/source/transliterate.h"
#include "makebook/source/utf8.h"
#include "manuscript/layout.h"
#include "manuscript/line_decoding.h"

namespace makebook {
namespace {

namespace layout = manuscript::layout;

constexpr int kScreenText = 78;  // columns of text with no margin: two spare
constexpr size_t kNarrowestText = 20;
constexpr int kMaxMargin = 80;
// The bullets are ASCII: no control byte (the "•" of code page 437 is 0x07,
// the bell, in a file and on paper), and no byte from 0x7F on, which would
// keep the item's line from being compressed.
constexpr std::u32string_view kBullet = U"* ";
constexpr std::u32string_view kInnerBullet = U"- ";
constexpr std::u32string_view kQuoteBar = U"│ ";

// ---- Front matter ------------------------------------------------------------

struct Setting {
  std::string key;
  std::vector<std::string> values;  // a list, or one value
  int line = 0;
};

struct FrontMatter {
  std::vector<Setting> settings;
  size_t lines = 0;  // lines it takes, both "---" included; 0 when there is none
};

// Whether a setting is one of the book's directives; the others are text.
bool IsDirective(const Setting& s) {
  static const std::set<std::string> kDirectives = {"title",  "menu-title", "colours", "menu-style",
                                                    "margin", "output",     "info"};
  return kDirectives.contains(s.key);
}

std::string_view Strip(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::string Unquoted(std::string_view s) {
  s = Strip(s);
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    s = s.substr(1, s.size() - 2);
  }
  return std::string(s);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    lines.push_back(text.substr(0, newline));
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
  }
  return lines;
}

// Where the first comma outside quotes stands in a list's text (npos when
// none): "a, b" and 'a, b' are one value.
size_t ListComma(std::string_view list) {
  char quote = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const char ch = list[i];
    if (quote != 0) {
      if (ch == quote) quote = 0;
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
    } else if (ch == ',') {
      return i;
    }
  }
  return std::string_view::npos;
}

// "[a, b]" as a list; anything else as one value.
std::vector<std::string> Values(std::string_view value) {
  value = Strip(value);
  if (!(value.starts_with('[') && value.ends_with(']'))) return {Unquoted(value)};
  std::vector<std::string> out;
  value = value.substr(1, value.size() - 2);
  while (!Strip(value).empty()) {
    const size_t comma = ListComma(value);
    out.push_back(Unquoted(value.substr(0, comma)));
    value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
  }
  return out;
}

// Whether a front matter line names a setting: "key:" then its value, the
// key a word of letters, digits, "-" and "_" that starts with a letter.
bool IsSettingLine(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view key = line.substr(0, colon);
  const auto word = [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_';
  };
  return std::isalpha(static_cast<unsigned char>(key[0])) &&
         std::all_of(key.begin(), key.end(), word);
}

// A leading block between two "---" lines of "key: value" and of "key:"
// followed by "- item" lines (blank lines and "#" comments between them).
// Anything else in the block makes it Markdown after all: a thematic break
// and what follows it, a setext heading say.
FrontMatter ReadFrontMatter(const std::vector<std::string_view>& lines) {
  FrontMatter fm;
  if (lines.empty() || Strip(lines[0]) != "---") return fm;
  size_t end = 1;
  while (end < lines.size() && Strip(lines[end]) != "---" && Strip(lines[end]) != "...") ++end;
  if (end == lines.size()) return fm;  // no closing line: a thematic break
  for (size_t i = 1; i < end; ++i) {
    const std::string_view line = Strip(lines[i]);
    const int number = static_cast<int>(i + 1);
    if (line.empty() || line.starts_with('#')) continue;
    if (line.starts_with("- ") && !fm.settings.empty()) {
      fm.settings.back().values.push_back(Unquoted(line.substr(2)));
      continue;
    }
    if (!IsSettingLine(line)) return {};
    const size_t colon = line.find(':');
    Setting s{std::string(line.substr(0, colon)), {}, number};
    if (!Strip(line.substr(colon + 1)).empty()) s.values = Values(line.substr(colon + 1));
    fm.settings.push_back(std::move(s));
  }
  if (fm.settings.empty()) return {};  // "---" twice: two thematic breaks
  fm.lines = end + 1;
  return fm;
}

// ---- The converter --------------------------------------------------------------

struct Container {
  Cells first;  // in front of the container's first line
  Cells rest;   // in front of every other line
  bool first_used = false;
};

struct SeenAt {
  int line = 0;
  int column = 0;
};

// The address of a link or the text of a footnote, listed at the end of its
// section.
struct Note {
  std::string address;
  int line = 0;                    // of the Markdown, where the link first stands
  cmark_node* footnote = nullptr;  // the footnote's definition, for a footnote
};

// The Markdown line that a text comes from, for the "~" in it: in a text
// line of the book "~" is the page-break mark, which the reader never sees.
// kShownText marks the argument of a directive (a title, a section name),
// which shows "~" as itself; kHeadingName one taken from a heading, whose
// bold line tells about its characters already.
constexpr int kShownText = 0;
constexpr int kHeadingName = -1;

bool IsDirectiveText(int line) {
  return line <= kShownText;
}

// A section of the book: where it starts among the lines laid out, and the
// name it gets in the menu (shortened to the menu's room once the number
// of sections is known).
struct PlannedSection {
  size_t first = 0;                       // index into Converter::lines of its first line
  std::string name;                       // UTF-8, as a directive's argument, whole
  int line = 0;                           // of the Markdown, where the name comes from
  std::string_view what = "the heading";  // the name, as messages call it
};

struct Converter {
  std::vector<std::string_view> source_lines;  // of the Markdown as parsed
  std::vector<std::string> lines;              // of the book source
  std::vector<int> markdown_lines;
  std::vector<Diagnostic> diagnostics;
  std::map<char32_t, SeenAt> first_seen;  // every character of the Markdown, where it first stands
  std::map<std::pair<int, char32_t>, size_t> occurrences;       // of a character on a line, so far
  std::map<int, std::map<char32_t, std::vector<int>>> columns;  // of each character of a line
  std::set<std::tuple<int, int, char32_t>> noted;  // the places of characters told about
  std::map<int, int> lost_tildes;                  // Markdown line: the "~" of its text
  Problems problems;
  // A blank right after a character left out, at this size of these cells,
  // is left out too: "a 🚀 b" reads "a b".
  const Cells* blank_dropped_in = nullptr;
  size_t blank_dropped_at = 0;
  bool in_code_block = false;
  bool in_code_span = false;
  size_t letters = 0;                             // of the text, code blocks left out
  std::map<std::string, size_t> letters_unshown;  // of them, by script
  const LatinToAscii latin_to_ascii;              // opened once for the conversion
  size_t width = kScreenText;
  int margin = 0;
  std::vector<Container> containers;
  bool need_blank = false;  // a blank line before the next block
  bool tight = false;       // inside an item of a tight list
  int bullet_depth = 0;
  int block_line = 0;  // of the block being laid out
  int section_level = 0;
  std::vector<Note> notes;                     // of the links and footnotes of this section
  std::map<std::string, size_t> note_numbers;  // each address of notes: its place in notes
  cmark_node* title_heading = nullptr;         // the heading that gives the running title
  size_t reference_room = SIZE_MAX;            // of a section name in a reference to it
  // The lines from text_start on are the book's stored lines; those before
  // it are settings. Lines up to title_end are the title's bold line.
  size_t text_start = SIZE_MAX;
  size_t title_end = SIZE_MAX;
  std::vector<PlannedSection> sections;
  size_t section_headings = 0;  // headings of the section level: the book's sections
  std::string introduction;     // the name of the text before the first section
  int introduction_line = 0;
  std::string_view introduction_what = "the title";
  bool introduction_section = false;  // the text before the first section heading is one
  // The least the stored lines laid out so far can take; once it passes what
  // the book holds, laying out stops (over) at the Markdown line it reached.
  size_t stored_floor = 0;
  bool over = false;
  int stopped_at = 0;
  cmark_node* current_section = nullptr;       // the heading of the section being laid out
  std::map<std::string, cmark_node*> anchors;  // of every heading: its section's heading
  std::map<cmark_node*, std::vector<std::string>> html_anchors;  // names HTML gives headings
  std::map<cmark_node*, std::string> section_names;  // of the section headings, once read
  std::vector<cmark_node*> footnotes;                // the definitions, by their numbers
  std::map<cmark_node*, size_t> footnote_notes;      // a footnote's place in notes
};

// A fragment of the dictionary stands for at most six characters, and an
// inline form for at most four: every character of a text line's source
// takes at least a sixth of a stored byte, and every line its end byte.
constexpr size_t kMostCharsPerByte = 6;

size_t CodePoints(std::string_view utf8) {
  return static_cast<size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char ch) { return (static_cast<uint8_t>(ch) & 0xC0) != 0x80; }));
}

void Emit(Converter& c, std::string line, int markdown_line) {
  if (c.lines.size() >= c.text_start) {
    c.stored_floor += 1 + CodePoints(line) / kMostCharsPerByte;
    if (!c.over && c.stored_floor > layout::kTextSize) {
      c.over = true;
      c.stopped_at = markdown_line;
    }
  }
  c.lines.push_back(std::move(line));
  c.markdown_lines.push_back(markdown_line);
}

void Warn(Converter& c, int line, std::string message) {
  c.diagnostics.push_back({Diagnostic::Kind::kWarning, line, 0, std::move(message)});
}

// Whether a character stands in a text line as itself wherever the wrapping
// puts it: it has a code, the code is no control byte (files and printers get
// the codes as they are: the "•" of code page 437 is the bell, its "→" the
// end of a DOS file), and none of the codes of the line (emphasis, tab, form
// feed, line end) or the markers of raw and drawing lines, since a wrapped
// line may start with any character.
bool Shows(char32_t ch) {
  const std::optional<uint8_t> code = Cp437Code(ch);
  return code && *code >= 0x20 && *code != 0x7F && PlaceOf(*code) == CodePlace::kAnywhere;
}

bool AllShow(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), Shows);
}

// What shows in the place of a character that does not show as itself: its
// plain form from the typographic tables, else the letters it is made of
// without their accents ("ř" gives "r"), else a Latin letter in ASCII ("Ł"
// gives "L", and so does "Ǿ", whose "Ø" without the accent does not show);
// nullopt when none shows.
std::optional<std::u32string> NearestForm(const Converter& c, char32_t ch) {
  for (const auto replacement : {Transliteration(ch), ControlGlyphReplacement(ch)}) {
    if (replacement && AllShow(*replacement)) return std::u32string(*replacement);
  }
  std::u32string base = WithoutMarks(ch);
  if (!base.empty() && AllShow(base)) return base;
  base = c.latin_to_ascii.Of(ch);
  if (!base.empty() && AllShow(base)) return base;
  return std::nullopt;
}

// The column of the k-th (from 0) ch on a Markdown line; 0 when it is not
// there as itself (an entity, say). A line's columns are read once, the
// first time one is asked for.
int ColumnOf(Converter& c, int line, char32_t ch, size_t k) {
  if (line < 1 || static_cast<size_t>(line) > c.source_lines.size()) return 0;
  const auto [at, first_time] = c.columns.try_emplace(line);
  std::map<char32_t, std::vector<int>>& of_line = at->second;
  if (first_time) {
    const std::string_view text = c.source_lines[static_cast<size_t>(line) - 1];
    int column = 0;
    ForEachUtf8Char(text, [&](char32_t seen) { of_line[seen].push_back(++column); });
  }
  const auto columns = of_line.find(ch);
  return columns != of_line.end() && k < columns->second.size() ? columns->second[k] : 0;
}

// Where a character without a glyph stands: for a directive's argument the
// first place of the character in the Markdown, else the place of this
// occurrence on its line.
SeenAt PlaceOfChar(Converter& c, char32_t ch, int line) {
  if (line == kShownText) {
    const auto seen = c.first_seen.find(ch);
    return seen != c.first_seen.end() ? seen->second : SeenAt{c.block_line, 0};
  }
  return {line, ColumnOf(c, line, ch, c.occurrences[{line, ch}]++)};
}

// One more place of a character without a glyph, unless told already (a
// heading's text is the section's name and its bold line).
void NoteUnshown(Converter& c, ProblemKind kind, char32_t ch, int line) {
  if (line == kHeadingName) return;
  const SeenAt at = PlaceOfChar(c, ch, line);
  if (!c.noted.emplace(at.line, at.column, ch).second) return;
  std::string what;
  if (ch >= 0x20 && ch != 0x7F) what = "\"", AppendUtf8(what, ch), what += "\" ";
  NoteProblem(c.problems, kind, {at.line, at.column, what + "(" + CodePointName(ch) + ")"});
}

// The letters of the text, and of them those that show as "?", by script.
void CountLetter(Converter& c, char32_t ch, bool shown, int line) {
  if (IsDirectiveText(line) || c.in_code_block) return;
  ++c.letters;
  if (!shown) ++c.letters_unshown[ScriptOf(ch)];
}

// A character of Markdown line `line` as cells: itself, its nearest form,
// "?" for a letter, a blank for a space; a symbol or an emoji without a
// glyph is left out, and so is the blank after it where one stands before.
void AddChar(Converter& c, char32_t ch, Emphasis e, int line, Cells& out) {
  if (ch == U'\t' || ch == U'\n') ch = U' ';
  if (ch == U' ' && c.blank_dropped_in == &out && out.size() == c.blank_dropped_at) {
    c.blank_dropped_in = nullptr;
    return;
  }
  // A run of blanks in text is one, as a browser shows it; code keeps its own.
  const bool in_code = c.in_code_block || c.in_code_span;
  if (ch == U' ' && !in_code && !out.empty() && out.back().ch == U' ') return;
  const size_t before = out.size();
  if (ch == U'~' && !IsDirectiveText(line)) ++c.lost_tildes[line];
  const CharKind kind = KindOf(ch);
  const std::optional<std::u32string> form = Shows(ch) ? std::u32string(1, ch) : NearestForm(c, ch);
  if (kind == CharKind::kLetter) CountLetter(c, ch, form.has_value(), line);
  if (form) {
    for (char32_t r : *form) out.push_back({r, e});
  } else if (kind == CharKind::kLetter || kind == CharKind::kNumber || ch == U'\uFFFD') {
    NoteUnshown(c, ProblemKind::kQuestionMark, ch, line);
    out.push_back({U'?', e});
  } else if (kind == CharKind::kSpace) {
    out.push_back({U' ', e});
  } else if (kind == CharKind::kOther) {
    NoteUnshown(c, ProblemKind::kLeftOut, ch, line);
    if (!c.in_code_block && (out.empty() || out.back().ch == U' ')) {
      c.blank_dropped_in = &out;
      c.blank_dropped_at = out.size();
    }
  }  // a mark or a format character alone shows nothing
  // Only a blank that comes next, in the same cells, goes with a character
  // left out: once anything shows, none does.
  if (out.size() != before) c.blank_dropped_in = nullptr;
}

// The text utf8 of Markdown line `line` (kShownText for a directive's
// argument) as cells.
void AddText(Converter& c, std::string_view utf8, Emphasis e, int line, Cells& out) {
  for (char32_t ch : ComposedText(utf8)) AddChar(c, ch, e, line, out);
}

// The Markdown line an inline node starts on. The parser gives none for
// some (an address written bare, made a link by the autolink extension):
// then the line where the nodes before it end, one more for each line break
// after them; the block's line when nothing tells.
int LineOf(const Converter& c, cmark_node* node) {
  int breaks = 0;
  bool before = false;  // n stands before node, not at it or around it
  for (cmark_node* n = node; n;) {
    const cmark_node_type type = cmark_node_get_type(n);
    if (before && (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK)) {
      ++breaks;
    } else {
      const int line = before ? cmark_node_get_end_line(n) : cmark_node_get_start_line(n);
      if (line > 0) return line + breaks;
    }
    before = cmark_node_previous(n) != nullptr;
    n = before ? cmark_node_previous(n) : cmark_node_parent(n);
  }
  return c.block_line;
}

std::string_view TypeName(cmark_node* node) {
  return cmark_node_get_type_string(node);
}

std::string_view Literal(cmark_node* node) {
  const char* text = cmark_node_get_literal(node);
  return text ? text : "";
}

// Walks the nodes under root (root left out) in document order without
// recursion, since a document may nest its inlines a hundred thousand deep:
// enter(n) on the way down to n, leave(n) on the way back up.
template <typename Enter, typename Leave>
void WalkUnder(cmark_node* root, Enter enter, Leave leave) {
  cmark_node* n = cmark_node_first_child(root);
  while (n) {
    enter(n);
    if (cmark_node* child = cmark_node_first_child(n)) {
      n = child;
      continue;
    }
    while (n != root) {
      leave(n);
      if (cmark_node* next = cmark_node_next(n)) {
        n = next;
        break;
      }
      n = cmark_node_parent(n);
    }
    if (n == root) break;
  }
}

std::string PlainText(cmark_node* node) {
  std::string out;
  WalkUnder(
      node,
      [&](cmark_node* n) {
        const cmark_node_type type = cmark_node_get_type(n);
        if (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE) out += Literal(n);
        if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK) out += ' ';
      },
      [](cmark_node*) {});
  return out;
}

// ---- Inlines --------------------------------------------------------------------

// The mark of a note in the text: "[k]", k its number in the section.
void AddNoteMark(Converter& c, std::vector<Note>::iterator note, Emphasis e, int line, Cells& out) {
  AddText(c, "[" + std::to_string(note - c.notes.begin() + 1) + "]", e, line, out);
}

void AddNote(Converter& c, cmark_node* link, Emphasis e, Cells& out) {
  const std::string url = cmark_node_get_url(link) ? cmark_node_get_url(link) : "";
  const std::string text = PlainText(link);
  if (url.empty() || url == text || url == "mailto:" + text) return;
  const int line = LineOf(c, link);
  const auto [it, fresh] = c.note_numbers.emplace(url, c.notes.size());
  if (fresh) c.notes.push_back({url, line});
  AddNoteMark(c, c.notes.begin() + static_cast<std::ptrdiff_t>(it->second), e, line, out);
}

// A footnote's mark: the number of its note in this section. The parser
// numbers the footnotes of the document from 1, in the order of their
// definitions at its end.
void AddFootnoteMark(Converter& c, cmark_node* reference, Emphasis e, Cells& out) {
  const std::string_view number = Literal(reference);
  size_t k = 0;
  for (char digit : number) k = digit >= '0' && digit <= '9' ? k * 10 + (digit - '0') : 0;
  if (k < 1 || k > c.footnotes.size()) return;
  cmark_node* footnote = c.footnotes[k - 1];
  const int line = LineOf(c, reference);
  const auto [at, first_mark] = c.footnote_notes.try_emplace(footnote, c.notes.size());
  if (first_mark) c.notes.push_back({"", line, footnote});
  AddNoteMark(c, c.notes.begin() + static_cast<std::ptrdiff_t>(at->second), e, line, out);
}

// "%C3%A9" as the bytes it stands for.
std::string PercentDecoded(std::string_view text) {
  const auto hex = [](char d) {
    return d >= '0' && d <= '9'   ? d - '0'
           : d >= 'a' && d <= 'f' ? d - 'a' + 10
           : d >= 'A' && d <= 'F' ? d - 'A' + 10
                                  : -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool NamesAnchor(cmark_node* link) {
  const char* url = cmark_node_get_url(link);
  return url && url[0] == '#';
}

const std::string& SectionName(Converter& c, cmark_node* heading);
std::string ReferenceName(const Converter& c, const std::string& whole);

// Whether a link is all the text of its line (between line breaks) in its
// paragraph or table cell, as the entries of a table of contents are.
bool StandsAlone(cmark_node* link) {
  cmark_node* parent = cmark_node_parent(link);
  if (cmark_node_get_type(parent) != CMARK_NODE_PARAGRAPH && TypeName(parent) != "table_cell") {
    return false;
  }
  const auto blank = [](cmark_node* n) {
    return cmark_node_get_type(n) == CMARK_NODE_TEXT && Strip(Literal(n)).empty();
  };
  const auto line_end = [](cmark_node* n) {
    return !n || cmark_node_get_type(n) == CMARK_NODE_LINEBREAK;
  };
  for (cmark_node* n = cmark_node_previous(link); !line_end(n); n = cmark_node_previous(n)) {
    if (!blank(n)) return false;
  }
  for (cmark_node* n = cmark_node_next(link); !line_end(n); n = cmark_node_next(n)) {
    if (!blank(n)) return false;
  }
  return true;
}

// After the text of a link to a heading of the book: the section to turn to,
// unless the reader is in it, the text names it already or the link is an
// entry of a table of contents; a link to no heading is told about. Either
// way there is no note.
void AddSectionReference(Converter& c, cmark_node* link, Emphasis e, Cells& out) {
  const std::string_view fragment = std::string_view(cmark_node_get_url(link)).substr(1);
  const auto target = c.anchors.find(HeadingAnchor(PercentDecoded(fragment)));
  const int line = LineOf(c, link);
  if (target == c.anchors.end()) {
    const int column = cmark_node_get_start_line(link) > 0 ? cmark_node_get_start_column(link) : 0;
    // A message quotes at most 40 bytes of it, cut between characters.
    size_t cut = fragment.size() <= 40 ? fragment.size() : 37;
    while (cut < fragment.size() && (static_cast<uint8_t>(fragment[cut]) & 0xC0) == 0x80) --cut;
    const std::string quoted =
        std::string(fragment.substr(0, cut)) + (cut < fragment.size() ? "..." : "");
    NoteProblem(c.problems, ProblemKind::kUnknownAnchor, {line, column, "#" + quoted});
    return;
  }
  // A heading before the first section heading lies in the section of the
  // text before it, when that text is one, or in the first section.
  cmark_node* section = target->second;
  if (section == c.current_section || StandsAlone(link)) return;
  if (section == nullptr && !c.introduction_section) return;
  const std::string name = section ? SectionName(c, section) : ReferenceName(c, c.introduction);
  if (HeadingAnchor(name) == HeadingAnchor(PlainText(link))) return;
  AddText(c, " (see section " + name + ")", e, kHeadingName, out);
}

// On the way into an inline node: what it shows, and the emphasis of what it
// holds.
Emphasis EnterInline(Converter& c, cmark_node* n, Emphasis e, Cells& out) {
  switch (cmark_node_get_type(n)) {
    case CMARK_NODE_TEXT:
      AddText(c, Literal(n), e, LineOf(c, n), out);
      return e;
    case CMARK_NODE_SOFTBREAK:
      AddChar(c, U' ', e, LineOf(c, n), out);
      return e;
    case CMARK_NODE_LINEBREAK:
      out.push_back({U'\n', e});
      return e;
    case CMARK_NODE_CODE:
      c.in_code_span = true;
      AddText(c, Literal(n), Emphasis::kUnderline, LineOf(c, n), out);
      c.in_code_span = false;
      return e;
    case CMARK_NODE_FOOTNOTE_REFERENCE:
      AddFootnoteMark(c, n, e, out);
      return e;
    case CMARK_NODE_EMPH:
      return Emphasis::kItalic;
    case CMARK_NODE_STRONG:
      return Emphasis::kBold;
    case CMARK_NODE_LINK:
      return NamesAnchor(n) ? e : Emphasis::kUnderline;  // a link within the book is plain text
    case CMARK_NODE_IMAGE:
      out.push_back({U'[', e});
      return e;
    default:
      return e;  // strikethrough: the text as it stands
  }
}

// A link whose text shows nothing in the book (only emoji, say) shows its
// title instead, as a pointer shows it in a browser; with no title it is
// left out, note and all.
// Blanks at the start and end of a link's text are the text's around it,
// the one at the end after its note: "[ Docs ](x)and" reads "Docs[1] and".
void EndLink(Converter& c, cmark_node* link, Emphasis e, Cells& out, size_t start) {
  if (!ShowsText(out, start)) {
    const std::string_view title = cmark_node_get_title(link) ? cmark_node_get_title(link) : "";
    if (Strip(title).empty()) return;
    AddText(c, title, NamesAnchor(link) ? e : Emphasis::kUnderline, LineOf(c, link), out);
  }
  for (size_t i = start; i < out.size() && out[i].ch == U' '; ++i) out[i].emphasis = e;
  const bool blank_after = out.size() > start && out.back().ch == U' ';
  while (out.size() > start && out.back().ch == U' ') out.pop_back();
  if (NamesAnchor(link)) {
    AddSectionReference(c, link, e, out);
  } else {
    AddNote(c, link, e, out);
  }
  if (blank_after) out.push_back({U' ', e});
}

// On the way out of an inline node, whose own emphasis is e and whose cells
// begin at start.
void LeaveInline(Converter& c, cmark_node* n, Emphasis e, Cells& out, size_t start) {
  switch (cmark_node_get_type(n)) {
    case CMARK_NODE_LINK:
      EndLink(c, n, e, out, start);
      return;
    case CMARK_NODE_IMAGE:
      out.push_back({U']', e});
      return;
    default:
      return;
  }
}

void AddInlines(Converter& c, cmark_node* parent, Emphasis e, Cells& out) {
  std::vector<Emphasis> emphasis{e};  // of the nodes entered, the innermost last
  std::vector<size_t> starts;         // where their cells begin
  WalkUnder(
      parent,
      [&](cmark_node* n) {
        starts.push_back(out.size());
        emphasis.push_back(EnterInline(c, n, emphasis.back(), out));
      },
      [&](cmark_node* n) {
        emphasis.pop_back();
        LeaveInline(c, n, emphasis.back(), out, starts.back());
        starts.pop_back();
      });
}

Cells InlineCells(Converter& c, cmark_node* node, Emphasis e = Emphasis::kNone) {
  Cells out;
  AddInlines(c, node, e, out);
  c.blank_dropped_in = nullptr;  // these cells end here
  return out;
}

// ---- Lines and blocks -----------------------------------------------------------

size_t PrefixWidth(const Converter& c) {
  size_t width = 0;
  for (const Container& k : c.containers) width += k.rest.size();
  return width;
}

size_t TextWidth(const Converter& c) {
  const size_t used = PrefixWidth(c);
  return c.width > used + kNarrowestText ? c.width - used : kNarrowestText;
}

void EmitCells(Converter& c, const Cells& text) {
  Cells line;
  for (Container& k : c.containers) {
    const Cells& prefix = k.first_used ? k.rest : k.first;
    line.insert(line.end(), prefix.begin(), prefix.end());
    k.first_used = true;
  }
  line.insert(line.end(), text.begin(), text.end());
  Emit(c, SourceLine(line), c.block_line);
}

std::string BlankLine(const Converter& c) {
  Cells line;
  for (const Container& k : c.containers) line.insert(line.end(), k.rest.begin(), k.rest.end());
  return SourceLine(line);
}

void EmitBlank(Converter& c) {
  Emit(c, BlankLine(c), c.block_line);
}

// Every heading has a blank line before it, unless it is the first line of
// the book.
void BlankBeforeHeading(Converter& c) {
  if (c.lines.size() > c.text_start && c.lines.back() != BlankLine(c)) EmitBlank(c);
  c.need_blank = false;
}

void StartBlock(Converter& c, cmark_node* node) {
  if (cmark_node_get_start_line(node) > 0) c.block_line = cmark_node_get_start_line(node);
  if (c.need_blank) EmitBlank(c);
  c.need_blank = false;
}

void EndBlock(Converter& c) {
  c.need_blank = !c.tight;
}

void EmitWrapped(Converter& c, const Cells& cells) {
  for (const Cells& line : Wrap(cells, TextWidth(c))) {
    if (c.over) return;
    EmitCells(c, line);
  }
}

void LayOutBlocks(Converter& c, cmark_node* parent);

// The columns a code line may take after the margin and the prefixes of
// its lists and quotes: no more than search, file output and printing see
// of a line (and the screen shows scrolled sideways).
size_t CodeRoom(const Converter& c) {
  constexpr size_t kLeast = 16;
  const size_t used = c.margin + PrefixWidth(c);
  return used + kLeast < manuscript::kLineTextMost ? manuscript::kLineTextMost - used : kLeast;
}

// A code line (its two columns of indent first) longer than room goes on
// in further lines under it, at the same indent, so that no character is
// beyond what the book shows of a line. A piece does not end in blanks,
// which the line would lose: they begin the next one.
std::vector<Cells> CodePieces(const Cells& line, size_t room) {
  constexpr size_t kIndent = 2;
  std::vector<Cells> out;
  size_t at = 0;
  while (at < line.size() || out.empty()) {
    Cells piece = out.empty() ? Cells{} : Cells(kIndent, Cell{});
    size_t take = std::min(room - piece.size(), line.size() - at);
    while (at + take < line.size() && take > 1 && line[at + take - 1].ch == U' ') --take;
    piece.insert(piece.end(), line.begin() + static_cast<std::ptrdiff_t>(at),
                 line.begin() + static_cast<std::ptrdiff_t>(at + take));
    out.push_back(std::move(piece));
    at += take;
  }
  return out;
}

void LayOutCode(Converter& c, cmark_node* node) {
  std::string_view code = Literal(node);
  if (code.ends_with('\n')) code.remove_suffix(1);
  // A fenced block's code starts on the line after the fence.
  int fence_length = 0;
  int fence_offset = 0;
  char fence = 0;
  int at =
      LineOf(c, node) + (cmark_node_get_fenced(node, &fence_length, &fence_offset, &fence) ? 1 : 0);
  for (std::string_view line : SplitLines(code)) {
    if (c.over) return;
    std::string expanded;  // tabs to the next multiple of eight
    size_t column = 0;
    for (char ch : line) {
      if (ch == '\t') {
        const size_t to = (column / 8 + 1) * 8;
        expanded.append(to - column, ' ');
        column = to;
      } else {
        expanded.push_back(ch);
        if ((static_cast<uint8_t>(ch) & 0xC0) != 0x80) ++column;
      }
    }
    Cells cells = PlainCells(U"  ");
    c.in_code_block = true;
    c.block_line = at++;
    AddText(c, expanded, Emphasis::kNone, c.block_line, cells);
    c.in_code_block = false;
    for (const Cells& piece : CodePieces(cells, CodeRoom(c))) EmitCells(c, piece);
  }
}

void LayOutRule(Converter& c) {
  if (!c.containers.empty()) {
    EmitCells(c, Cells(TextWidth(c), Cell{U'─'}));
    return;
  }
  const std::string rule = std::to_string(c.width) + "*─";
  Emit(c, c.margin > 0 ? ".draw " + std::to_string(c.margin) + "*#20 " + rule : ".draw " + rule,
       c.block_line);
}

Align AlignOf(uint8_t a) {
  return a == 'r' ? Align::kRight : a == 'c' ? Align::kCentre : Align::kLeft;
}

void LayOutTable(Converter& c, cmark_node* table) {
  const uint16_t columns = cmark_gfm_extensions_get_table_columns(table);
  const uint8_t* alignments = cmark_gfm_extensions_get_table_alignments(table);
  std::vector<Align> aligns;
  for (uint16_t k = 0; k < columns; ++k) aligns.push_back(AlignOf(alignments ? alignments[k] : 0));
  std::vector<std::vector<Cells>> rows;
  for (cmark_node* row = cmark_node_first_child(table); row; row = cmark_node_next(row)) {
    const bool header = cmark_gfm_extensions_get_table_row_is_header(row);
    rows.emplace_back();
    for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell)) {
      rows.back().push_back(InlineCells(c, cell, header ? Emphasis::kBold : Emphasis::kNone));
    }
  }
  cmark_node* first = cmark_node_first_child(table);
  const bool header = first && cmark_gfm_extensions_get_table_row_is_header(first);
  for (const Cells& line : DrawTable(rows, aligns, TextWidth(c), header)) {
    if (c.over) return;
    EmitCells(c, line);
  }
}

// The number of an item of an ordered list as the Markdown writes it (the
// parser keeps only the first); the counted number when it cannot be read.
std::string WrittenNumber(const Converter& c, cmark_node* item, int counted) {
  const size_t line = static_cast<size_t>(cmark_node_get_start_line(item));
  const size_t column = static_cast<size_t>(std::max(cmark_node_get_start_column(item), 1));
  std::string digits;
  if (line >= 1 && line <= c.source_lines.size()) {
    std::string_view text = c.source_lines[line - 1];
    for (size_t i = column - 1; i < text.size() && digits.size() < 9; ++i) {
      if (text[i] >= '0' && text[i] <= '9') {
        digits.push_back(text[i]);
      } else if (!digits.empty() || text[i] != ' ') {
        break;
      }
    }
  }
  return digits.empty() ? std::to_string(counted) : digits;
}

// The markers of a list's items, numbers right-aligned to the widest.
std::vector<Cells> ItemMarkers(const Converter& c, cmark_node* list) {
  std::vector<std::string> numbers;
  size_t widest = 0;
  int counted = cmark_node_get_list_start(list);
  const bool ordered = cmark_node_get_list_type(list) == CMARK_ORDERED_LIST;
  for (cmark_node* item = cmark_node_first_child(list); item; item = cmark_node_next(item)) {
    numbers.push_back(ordered ? WrittenNumber(c, item, counted++) : "");
    widest = std::max(widest, numbers.back().size());
  }
  const std::string delimiter = cmark_node_get_list_delim(list) == CMARK_PAREN_DELIM ? ") " : ". ";
  std::vector<Cells> out;
  size_t k = 0;
  for (cmark_node* item = cmark_node_first_child(list); item; item = cmark_node_next(item), ++k) {
    if (TypeName(item) == "tasklist") {
      out.push_back(
          PlainCells(cmark_gfm_extensions_get_tasklist_item_checked(item) ? U"[x] " : U"[ ] "));
    } else if (!ordered) {
      out.push_back(PlainCells(c.bullet_depth > 1 ? kInnerBullet : kBullet));
    } else {
      const std::string text =
          std::string(widest - numbers[k].size(), ' ') + numbers[k] + delimiter;
      out.push_back(PlainCells(std::u32string(text.begin(), text.end())));
    }
  }
  return out;
}

void LayOutList(Converter& c, cmark_node* list) {
  const bool bullets = cmark_node_get_list_type(list) == CMARK_BULLET_LIST;
  const bool outer_tight = c.tight;
  c.bullet_depth += bullets;
  const std::vector<Cells> markers = ItemMarkers(c, list);
  size_t k = 0;
  for (cmark_node* item = cmark_node_first_child(list); item && !c.over;
       item = cmark_node_next(item)) {
    const Cells& marker = markers[k++];
    c.containers.push_back({marker, Cells(marker.size(), Cell{}), false});
    c.tight = cmark_node_get_list_tight(list);
    LayOutBlocks(c, item);
    if (!c.containers.back().first_used) EmitCells(c, {});  // an empty item
    c.containers.pop_back();
  }
  c.bullet_depth -= bullets;
  c.tight = outer_tight;
}

void LayOutHeading(Converter& c, cmark_node* node) {
  BlankBeforeHeading(c);
  EmitWrapped(c, InlineCells(c, node, Emphasis::kBold));
  c.need_blank = false;
}

// GitHub's alerts: a quote whose first line is "[!NOTE]" alone, or one of
// the others, is headed by its label.
constexpr std::array<std::pair<std::string_view, std::u32string_view>, 5> kAlerts = {{
    {"[!NOTE]", U"Note"},
    {"[!TIP]", U"Tip"},
    {"[!IMPORTANT]", U"Important"},
    {"[!WARNING]", U"Warning"},
    {"[!CAUTION]", U"Caution"},
}};

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

void Delete(cmark_node* node) {
  cmark_node_unlink(node);
  cmark_node_free(node);
}

// The label of an alert, its first line taken out of the quote; "" for a
// quote that is no alert.
std::u32string_view TakeAlertLabel(cmark_node* quote) {
  cmark_node* paragraph = cmark_node_first_child(quote);
  if (!paragraph || cmark_node_get_type(paragraph) != CMARK_NODE_PARAGRAPH) return {};
  std::string first_line;
  cmark_node* end = cmark_node_first_child(paragraph);
  for (; end && cmark_node_get_type(end) == CMARK_NODE_TEXT; end = cmark_node_next(end)) {
    first_line += Literal(end);
  }
  const cmark_node_type ended_by = end ? cmark_node_get_type(end) : CMARK_NODE_SOFTBREAK;
  if (ended_by != CMARK_NODE_SOFTBREAK && ended_by != CMARK_NODE_LINEBREAK) return {};
  const auto alert = std::find_if(kAlerts.begin(), kAlerts.end(), [&](const auto& a) {
    return SameLetters(a.first, Strip(first_line));
  });
  if (alert == kAlerts.end()) return {};
  while (cmark_node_first_child(paragraph) != end) Delete(cmark_node_first_child(paragraph));
  if (end) Delete(end);
  if (!cmark_node_first_child(paragraph)) Delete(paragraph);
  return alert->second;
}

void LayOutQuote(Converter& c, cmark_node* quote) {
  const std::u32string_view label = TakeAlertLabel(quote);
  const Cells bar = PlainCells(kQuoteBar);
  c.containers.push_back({bar, bar, false});
  if (!label.empty()) EmitCells(c, PlainCells(label, Emphasis::kBold));
  LayOutBlocks(c, quote);
  c.containers.pop_back();
}

// A paragraph of nothing but characters left out (an emoji alone) is no
// paragraph: it takes no lines, blank ones neither.
void LayOutParagraph(Converter& c, cmark_node* paragraph) {
  if (cmark_node_get_start_line(paragraph) > 0) c.block_line = cmark_node_get_start_line(paragraph);
  const Cells cells = InlineCells(c, paragraph);
  if (!ShowsText(cells)) return;
  StartBlock(c, paragraph);
  EmitWrapped(c, cells);
  EndBlock(c);
}

void LayOutBlock(Converter& c, cmark_node* node) {
  const cmark_node_type type = cmark_node_get_type(node);
  if (type == CMARK_NODE_FOOTNOTE_DEFINITION) return;  // laid out where it is referred to
  if (type == CMARK_NODE_PARAGRAPH) return LayOutParagraph(c, node);
  StartBlock(c, node);
  switch (type) {
    case CMARK_NODE_HEADING:
      LayOutHeading(c, node);
      return;
    case CMARK_NODE_CODE_BLOCK:
      LayOutCode(c, node);
      break;
    case CMARK_NODE_THEMATIC_BREAK:
      LayOutRule(c);
      break;
    case CMARK_NODE_BLOCK_QUOTE:
      LayOutQuote(c, node);
      break;
    case CMARK_NODE_LIST:
      LayOutList(c, node);
      break;
    default:
      if (TypeName(node) == "table") LayOutTable(c, node);
      break;
  }
  EndBlock(c);
}

void LayOutBlocks(Converter& c, cmark_node* parent) {
  for (cmark_node* n = cmark_node_first_child(parent); n && !c.over; n = cmark_node_next(n)) {
    LayOutBlock(c, n);
  }
}

// ---- Title, sections and notes --------------------------------------------------

int HeadingLevel(cmark_node* n) {
  if (!n) return 0;
  return cmark_node_get_type(n) == CMARK_NODE_HEADING ? cmark_node_get_heading_level(n) : 0;
}

// Text for a directive's argument: titles and names hold any code, no forms.
// line is kShownText, or kHeadingName for the text of a heading.
std::string FieldChars(Converter& c, const std::string& utf8, int line = kShownText) {
  Cells cells;
  AddText(c, utf8, Emphasis::kNone, line, cells);
  std::string out;
  for (const Cell& cell : cells) AppendUtf8(out, cell.ch);
  return std::string(Strip(out));
}

// A name cut at a word to room characters, when it is longer.
std::string ShortenedName(size_t room, const std::string& whole) {
  const std::u32string chars = Utf8Chars(whole);
  if (chars.size() <= room) return whole;
  std::string out;
  for (char32_t ch : ShortenedAtWord(chars, room)) AppendUtf8(out, ch);
  return out;
}

// A title or name in the room it has, shortened at a word with one warning
// at its line: what it is ("the heading") and the room it is shortened to
// ("the 30 characters of the running title").
std::string Fitted(Converter& c, const std::string& utf8, size_t room, int line,
                   std::string_view what, const std::string& where) {
  const size_t length = Utf8Chars(utf8).size();
  if (length <= room) return utf8;
  const std::string out = ShortenedName(room, utf8);
  Warn(c, line,
       std::string(what) + " is " + std::to_string(length) + " characters long, more than " +
           where + ": it is shortened to \"" + out + "\"");
  return out;
}

// The running title: the front matter's title, else a first block that is a
// heading standing for the whole document (the only one of its level, none
// above it), else the file's name. A heading that repeats at the top level
// (a changelog's "# 10.4.2") is a section, never the title.
enum class TitleFrom { kNone, kFrontMatter, kHeading, kFileName };

struct Title {
  TitleFrom from = TitleFrom::kNone;
  std::string text;  // UTF-8, as a directive's argument
  int line = 0;
  cmark_node* heading = nullptr;  // the heading it comes from: the book's first line
};

bool StandsForTheWhole(cmark_node* first) {
  const int level = HeadingLevel(first);
  if (level == 0) return false;
  for (cmark_node* n = cmark_node_next(first); n; n = cmark_node_next(n)) {
    if (HeadingLevel(n) > 0 && HeadingLevel(n) <= level) return false;
  }
  return true;
}

Title ChooseTitle(Converter& c, const FrontMatter& fm, cmark_node* first,
                  const std::string& file_name) {
  for (const Setting& s : fm.settings) {
    if (s.key == "title" && !s.values.empty() && !Strip(s.values[0]).empty()) {
      return {TitleFrom::kFrontMatter, FieldChars(c, s.values[0]), s.line, nullptr};
    }
  }
  if (first && StandsForTheWhole(first)) {
    return {TitleFrom::kHeading, FieldChars(c, PlainText(first), kHeadingName),
            cmark_node_get_start_line(first), first};
  }
  if (!file_name.empty()) return {TitleFrom::kFileName, FieldChars(c, file_name), 0, nullptr};
  return {};
}

// "level 1 has 4 headings, level 3 has 30 headings" for the levels of at
// most `most` headings.
std::string LevelCounts(const std::map<int, std::vector<cmark_node*>>& by_level, size_t most) {
  std::string out;
  for (const auto& [level, headings] : by_level) {
    if (headings.empty() || headings.size() > most) continue;
    out += (out.empty() ? "" : ", ") + ("level " + std::to_string(level) + " has ") +
           std::to_string(headings.size()) + (headings.size() == 1 ? " heading" : " headings");
  }
  return out;
}

// What to do about too many headings of a level: the levels that would do,
// else splitting the document.
std::string SectionLevelAdvice(const std::map<int, std::vector<cmark_node*>>& by_level) {
  const std::string fits = LevelCounts(by_level, layout::kSectionNameMax);
  if (!fits.empty()) return "--sections-level N takes the sections from another level: " + fits;
  return "split the Markdown into books of at most " + Grouped(layout::kSectionNameMax) +
         " sections, or take a level without headings (--sections-level N) for a book without a "
         "menu";
}

// The heading level that makes sections: the one asked for, else the
// shallowest that occurs more than once; 0 for none. More headings than the
// book has sections for is an error that says what would do instead (they
// still make sections, so that the other limits are told too, the text's at
// the first section that no longer fits); a level asked for that has no
// heading is told.
int SectionLevel(Converter& c, cmark_node* first, int asked, int title_level) {
  std::map<int, std::vector<cmark_node*>> by_level;
  for (cmark_node* n = first; n; n = cmark_node_next(n)) {
    if (HeadingLevel(n) > 0) by_level[HeadingLevel(n)].push_back(n);
  }
  int level = asked;
  if (level == 0) {
    for (const auto& [l, headings] : by_level) {
      if (headings.size() > 1) {
        level = l;
        break;
      }
    }
  }
  const std::vector<cmark_node*>& headings = by_level[level];
  c.section_headings = headings.size();
  if (asked > 0 && headings.empty()) {
    const std::string levels = LevelCounts(by_level, SIZE_MAX);
    Warn(c, 0,
         "--sections-level " + std::to_string(asked) + " matches no heading" +
             (asked == title_level ? " but the title" : "") + ", so the book has no sections" +
             (levels.empty() ? " (the Markdown has no headings)" : "; " + levels));
  }
  if (headings.size() <= layout::kSectionNameMax) return level;
  c.diagnostics.push_back({Diagnostic::Kind::kError,
                           cmark_node_get_start_line(headings[layout::kSectionNameMax]), 0,
                           std::to_string(headings.size()) + " headings of level " +
                               std::to_string(level) + " would make " + Grouped(headings.size()) +
                               " sections, " + Grouped(headings.size() - layout::kSectionNameMax) +
                               " over the limit of " + Grouped(layout::kSectionNameMax) +
                               " (the first one too many is here), so nothing is written; " +
                               SectionLevelAdvice(by_level)});
  return level;
}

// A footnote's blocks under its mark "[k] ", as a list item's under its
// marker.
void LayOutFootnote(Converter& c, cmark_node* footnote, std::u32string_view mark) {
  const Cells marker = PlainCells(mark);
  c.containers.push_back({marker, Cells(marker.size(), Cell{}), false});
  c.need_blank = false;
  LayOutBlocks(c, footnote);
  if (!c.containers.back().first_used) EmitCells(c, {});  // an empty footnote
  c.containers.pop_back();
  c.need_blank = false;
}

// The notes of the section: the addresses of its links and its footnotes,
// one after the other in the order of their marks.
void FlushNotes(Converter& c) {
  if (c.notes.empty()) return;
  EmitBlank(c);
  for (size_t i = 0; i < c.notes.size(); ++i) {  // a footnote may add notes of its own
    const std::string mark = "[" + std::to_string(i + 1) + "] ";
    if (cmark_node* footnote = c.notes[i].footnote) {
      LayOutFootnote(c, footnote, std::u32string(mark.begin(), mark.end()));
      continue;
    }
    Cells line;
    AddText(c, mark + c.notes[i].address, Emphasis::kNone, c.notes[i].line, line);
    EmitCells(c, line);
  }
  c.notes.clear();
  c.note_numbers.clear();
  c.footnote_notes.clear();
  c.need_blank = true;
}

// Where the first section starts. The lines before its heading (badges, an
// introduction) make a section of their own, named after the title, so
// that the menu reaches every line; when they are only the title's bold
// line, or the menu has no room for one more, the first section takes them.
size_t FirstSectionStart(Converter& c) {
  const bool only_title = c.lines.size() == c.title_end;
  const bool full = c.section_headings >= layout::kSectionNameMax;
  if (c.lines.size() == c.text_start) return c.lines.size();
  if (only_title || full) return c.text_start;
  c.sections.push_back({c.text_start, c.introduction, c.introduction_line, c.introduction_what});
  c.introduction_section = true;
  return SIZE_MAX;
}

// The name of the section a heading starts, read once, as the menu shows
// it: shortened to the room the menu gives each of the book's sections.
const std::string& SectionName(Converter& c, cmark_node* heading) {
  const auto [at, first_time] = c.section_names.try_emplace(heading);
  if (first_time) at->second = ReferenceName(c, FieldChars(c, PlainText(heading), kHeadingName));
  return at->second;
}

// A section's name as a reference to it gives it: as the menu shows it.
std::string ReferenceName(const Converter& c, const std::string& whole) {
  return ShortenedName(c.reference_room, whole);
}

bool IsSectionHeading(const Converter& c, cmark_node* n) {
  return c.section_level > 0 && n != c.title_heading && HeadingLevel(n) == c.section_level &&
         cmark_node_get_type(cmark_node_parent(n)) == CMARK_NODE_DOCUMENT;
}

// The anchor of every heading, as GitHub gives them (a repeated one gets
// "-1", "-2", ...), and the names HTML anchors give it, with the heading of
// the section it lies in (nullptr before the first section).
void IndexHeadings(Converter& c, cmark_node* document) {
  std::map<std::string, int> repeats;
  cmark_node* section = nullptr;
  WalkUnder(
      document,
      [&](cmark_node* n) {
        if (cmark_node_get_type(n) != CMARK_NODE_HEADING) return;
        if (IsSectionHeading(c, n)) section = n;
        const std::string base = HeadingAnchor(PlainText(n));
        std::string anchor = base;
        while (c.anchors.contains(anchor)) anchor = base + "-" + std::to_string(++repeats[base]);
        c.anchors.emplace(anchor, section);
        const auto names = c.html_anchors.find(n);
        if (names == c.html_anchors.end()) return;
        for (const std::string& name : names->second)
          c.anchors.emplace(HeadingAnchor(name), section);
      },
      [](cmark_node*) {});
}

// The number of sections the book is planned to have, before it is laid
// out: those of the section headings, and one more for the text before the
// first of them when there is any and the menu has room for it.
size_t PlannedSectionCount(const Converter& c, cmark_node* first) {
  bool text_before = false;
  for (cmark_node* n = first; n && !IsSectionHeading(c, n); n = cmark_node_next(n)) {
    text_before = true;
  }
  const bool room = c.section_headings < layout::kSectionNameMax;
  return c.section_headings + (text_before && room && c.section_headings > 0 ? 1 : 0);
}

void StartSection(Converter& c, cmark_node* heading) {
  FlushNotes(c);
  c.current_section = heading;
  const size_t start = c.sections.empty() ? FirstSectionStart(c) : SIZE_MAX;
  BlankBeforeHeading(c);
  c.block_line = cmark_node_get_start_line(heading);
  c.sections.push_back({start == SIZE_MAX ? c.lines.size() : start,
                        FieldChars(c, PlainText(heading), kHeadingName), c.block_line});
  EmitWrapped(c, InlineCells(c, heading, Emphasis::kBold));
  c.need_blank = true;
}

// The settings of the front matter that are no directive (an author, a
// description, a date) are text of the document: a table at its start, as
// GitHub shows them, the keys over their values (a list's items joined by
// commas).
void LayOutOtherSettings(Converter& c, const FrontMatter& fm) {
  std::vector<std::vector<Cells>> rows(2);
  for (const Setting& s : fm.settings) {
    if (IsDirective(s)) continue;
    if (rows[0].empty()) c.block_line = s.line;
    std::string values;
    for (const std::string& v : s.values) values += (values.empty() ? "" : ", ") + v;
    rows[0].emplace_back();
    AddText(c, s.key, Emphasis::kBold, s.line, rows[0].back());
    rows[1].emplace_back();
    AddText(c, values, Emphasis::kNone, s.line, rows[1].back());
  }
  if (rows[0].empty()) return;
  if (c.need_blank) EmitBlank(c);
  const std::vector<Align> aligns(rows[0].size(), Align::kLeft);
  for (const Cells& line : DrawTable(rows, aligns, TextWidth(c))) EmitCells(c, line);
  c.need_blank = true;
}

void LayOutDocument(Converter& c, cmark_node* document, const FrontMatter& fm, const Title& title) {
  cmark_node* first = cmark_node_first_child(document);
  c.text_start = c.title_end = c.lines.size();
  if (title.heading) {
    c.block_line = title.line;
    EmitWrapped(c, InlineCells(c, first, Emphasis::kBold));
    c.need_blank = true;
    c.title_end = c.lines.size();
    first = cmark_node_next(first);
  }
  LayOutOtherSettings(c, fm);
  for (cmark_node* n = first; n && !c.over; n = cmark_node_next(n)) {
    if (IsSectionHeading(c, n)) {
      StartSection(c, n);
    } else {
      LayOutBlock(c, n);
    }
  }
  if (!c.over) FlushNotes(c);
}

// The section names in the room the menu gives them, now that their number
// is known; a section that the layout stopped before holds no line and goes.
void NameSections(Converter& c, bool verbose) {
  while (!c.sections.empty() && c.sections.back().first >= c.lines.size()) c.sections.pop_back();
  const size_t count = c.sections.size();
  if (count > layout::kSectionNameMax) {
    // No book is made, and the number of sections says why: the names are
    // cut to what a section directive holds without a word about them.
    for (PlannedSection& s : c.sections) s.name = ShortenedName(layout::kSectionNameRoom, s.name);
    return;
  }
  const size_t room = MenuNameRoom(count);
  const std::string where =
      "the " + std::to_string(room) + " a menu of " + std::to_string(count) + " sections shows";
  std::vector<PlannedSection*> too_long;
  for (PlannedSection& s : c.sections) {
    if (Utf8Chars(s.name).size() > room) too_long.push_back(&s);
  }
  if (verbose || too_long.size() <= 1) {
    for (PlannedSection* s : too_long) s->name = Fitted(c, s->name, room, s->line, s->what, where);
    return;
  }
  // Many long names (the versions of a changelog) are one warning.
  for (PlannedSection* s : too_long) s->name = ShortenedName(room, s->name);
  Warn(c, too_long.front()->line,
       Grouped(too_long.size()) + " section names are longer than " + where +
           ": each is shortened at a word, the first here to \"" + too_long.front()->name +
           "\"; --verbose names every one");
}

// ---- Settings -------------------------------------------------------------------

// The running title first, which also heads the section menu when the
// front matter sets no menu title; then the front matter's settings as the
// directives of their names. Every text is shortened to the room it has.
void EmitSettings(Converter& c, const FrontMatter& fm, const Title& title) {
  const bool has_menu_title = std::any_of(fm.settings.begin(), fm.settings.end(),
                                          [](const Setting& s) { return s.key == "menu-title"; });
  if (title.from != TitleFrom::kNone) {
    Emit(c,
         ".title " + Fitted(c, title.text, layout::kTitleRoom, title.line, "the title",
                            "the 30 of the running title"),
         title.line);
  }
  if (title.from != TitleFrom::kNone && !has_menu_title) {
    Emit(c,
         ".menu-title " + Fitted(c, title.text, layout::kMenuTitleRoom, title.line, "the title",
                                 "the 40 of a menu title"),
         title.line);
  }
  for (const Setting& s : fm.settings) {
    if (!IsDirective(s) || s.key == "title") continue;
    for (const std::string& v : s.values.empty() ? std::vector<std::string>{""} : s.values) {
      std::string arg = FieldChars(c, v);
      if (s.key == "menu-title") {
        arg = Fitted(c, arg, layout::kMenuTitleRoom, s.line, "a menu title",
                     "the 40 of a menu title");
      } else if (s.key == "info") {
        arg = Fitted(c, arg, layout::kInfoLineRoom, s.line, "an information line",
                     "the 58 of an information line");
      }
      Emit(c, "." + s.key + (arg.empty() && s.key == "info" ? "" : " " + arg), s.line);
    }
  }
}

int MarginOf(const FrontMatter& fm) {
  for (const Setting& s : fm.settings) {
    if (s.key != "margin" || s.values.size() != 1) continue;
    const std::string& v = s.values[0];
    const bool digits =
        std::all_of(v.begin(), v.end(), [](char d) { return d >= '0' && d <= '9'; });
    if (!v.empty() && v.size() <= 2 && digits) return std::min(std::stoi(v), kMaxMargin);
  }
  return 0;
}

void NoteFirstSeen(Converter& c, const std::vector<std::string_view>& lines) {
  for (size_t l = 0; l < lines.size(); ++l) {
    int column = 0;
    ForEachUtf8Char(lines[l], [&](char32_t ch) {
      c.first_seen.emplace(ch, SeenAt{static_cast<int>(l + 1), ++column});
    });
  }
}

// Every Markdown line whose text holds a "~": the book has no way to show
// one in a text line, and nobody writes one in Markdown to break a printed
// page.
void NoteLostTildes(Converter& c) {
  for (const auto& [line, count] : c.lost_tildes) {
    NoteProblem(c.problems, ProblemKind::kHiddenTilde, {line, 0, "", static_cast<size_t>(count)});
  }
}

// "Chinese", "Chinese and Korean", "Chinese, Korean and Greek": the scripts
// with the most letters first.
std::string ScriptNames(const std::map<std::string, size_t>& letters) {
  std::vector<std::pair<size_t, std::string_view>> by_count;
  for (const auto& [script, n] : letters) by_count.emplace_back(n, script);
  std::stable_sort(by_count.begin(), by_count.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string out;
  for (size_t i = 0; i < by_count.size(); ++i) {
    if (i > 0) out += i + 1 == by_count.size() ? " and " : ", ";
    out += by_count[i].second;
  }
  return out;
}

// A text whose letters are mostly of scripts that code page 437 has no
// glyphs for would be a book of "?": it is refused, in one message.
void RefuseUnshownScript(Converter& c) {
  size_t unshown = 0;
  for (const auto& [script, n] : c.letters_unshown) unshown += n;
  if (unshown * 2 <= c.letters) return;
  for (ProblemKind told : {ProblemKind::kQuestionMark, ProblemKind::kLeftOut}) {
    c.problems.places[static_cast<size_t>(told)].clear();  // the error says it all
  }
  c.diagnostics.push_back(
      {Diagnostic::Kind::kError, 0, 0,
       std::to_string(unshown * 100 / c.letters) + " % of the letters of the text (" +
           Grouped(unshown) + " of " + Grouped(c.letters) + ") are " +
           ScriptNames(c.letters_unshown) +
           " letters, which code page 437 has no glyphs for; a book would show each as \"?\", "
           "so none is made"});
}

// The footnote definitions, which the parser puts at the end of the
// document in the order of their numbers.
std::vector<cmark_node*> Footnotes(cmark_node* document) {
  std::vector<cmark_node*> out;
  for (cmark_node* n = cmark_node_first_child(document); n; n = cmark_node_next(n)) {
    if (cmark_node_get_type(n) == CMARK_NODE_FOOTNOTE_DEFINITION) out.push_back(n);
  }
  return out;
}

struct ParserDeleter {
  void operator()(cmark_parser* p) const { cmark_parser_free(p); }
};
struct NodeDeleter {
  void operator()(cmark_node* n) const { cmark_node_free(n); }
};

std::unique_ptr<cmark_node, NodeDeleter> Parse(const std::string& markdown) {
  cmark_gfm_core_extensions_ensure_registered();
  std::unique_ptr<cmark_parser, ParserDeleter> parser(
      cmark_parser_new(CMARK_OPT_DEFAULT | CMARK_OPT_FOOTNOTES));
  for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
    cmark_parser_attach_syntax_extension(parser.get(), cmark_find_syntax_extension(name));
  }
  cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
  return std::unique_ptr<cmark_node, NodeDeleter>(cmark_parser_finish(parser.get()));
}

// The lines of a book compiled from the book source that a Markdown text
// makes, and its messages, at the Markdown lines they come from (messages
// leave out the column: the source's columns are not the Markdown's).
void AtMarkdownLines(ParsedBook& parsed, const std::vector<int>& markdown_lines) {
  const auto at = [&](int k) {
    const size_t i = static_cast<size_t>(k);
    return i >= 1 && i <= markdown_lines.size() ? markdown_lines[i - 1] : 0;
  };
  for (Diagnostic& d : parsed.diagnostics) d = {d.kind, at(d.line), 0, std::move(d.message)};
  for (StoredLine& line : parsed.book.lines) line.source_line = at(line.source_line);
  for (SectionStart& s : parsed.book.sections) s.name.source_line = at(s.name.source_line);
  for (FieldText& t : parsed.book.menu_titles) t.source_line = at(t.source_line);
  for (FieldText& t : parsed.book.info_lines) t.source_line = at(t.source_line);
}

}  // namespace

MarkdownSource ConvertMarkdown(std::string_view markdown, const MarkdownOptions& options) {
  if (markdown.starts_with("\xEF\xBB\xBF")) markdown.remove_prefix(3);
  Converter c;
  const std::vector<std::string_view> lines = SplitLines(markdown);
  NoteFirstSeen(c, lines);
  const FrontMatter fm = ReadFrontMatter(lines);
  // The front matter's lines stay, emptied, so that lines keep their numbers.
  std::string body(fm.lines, '\n');
  for (size_t i = fm.lines; i < lines.size(); ++i) (body += lines[i]) += '\n';
  const Flattened flat = FlattenedNesting(body);
  if (flat.first_line > 0) {
    Warn(c, flat.first_line,
         "lists and block quotes nest deeper than " + std::to_string(kDeepestNesting) +
             " levels here; the deeper ones are laid out as the " +
             std::to_string(kDeepestNesting) + "th, with all their text");
  }
  const NarrowedRows narrow = NarrowedTableRows(flat.text);
  if (narrow.first_line > 0) {
    Warn(c, narrow.first_line,
         "a line here holds " + Grouped(narrow.most) + " \"|\": a table of a book has at most " +
             std::to_string(kMostTableColumns) + " columns, so the \"|\" after the " +
             std::to_string(kMostTableColumns + 1) + "th of a line are read as text");
  }
  const std::vector<std::string_view> parsed_lines = SplitLines(narrow.text);
  c.source_lines = parsed_lines;
  const auto document = Parse(narrow.text);
  c.html_anchors = HeadingAnchorNames(document.get());
  ReplaceRawHtml(document.get(), c.diagnostics);
  c.margin = MarginOf(fm);
  c.width = options.width > 0 ? static_cast<size_t>(options.width)
                              : static_cast<size_t>(std::max(kScreenText - c.margin, 1));
  cmark_node* first = cmark_node_first_child(document.get());
  const Title title = ChooseTitle(c, fm, first, options.name);
  c.title_heading = title.heading;
  const bool named = title.from == TitleFrom::kFrontMatter || title.from == TitleFrom::kHeading;
  c.introduction = named ? title.text : "Introduction";
  c.introduction_line = named ? title.line : 0;
  Emit(c, ".# Made from Markdown by makebook convert", 0);
  EmitSettings(c, fm, title);
  c.section_level = SectionLevel(c, title.heading ? cmark_node_next(first) : first,
                                 options.sections_level, HeadingLevel(title.heading));
  c.reference_room =
      MenuNameRoom(PlannedSectionCount(c, title.heading ? cmark_node_next(first) : first));
  c.footnotes = Footnotes(document.get());
  IndexHeadings(c, document.get());
  LayOutDocument(c, document.get(), fm, title);
  NameSections(c, options.verbose);
  NoteLostTildes(c);
  RefuseUnshownScript(c);
  TellProblems(c.problems, options.verbose, c.diagnostics);
  MarkdownSource out;
  auto section = c.sections.begin();
  for (size_t i = 0; i < c.lines.size(); ++i) {
    for (; section != c.sections.end() && section->first == i; ++section) {
      out.source += ".section " + section->name + "\n";
      out.markdown_lines.push_back(section->line);
    }
    (out.source += c.lines[i]) += '\n';
    out.markdown_lines.push_back(c.markdown_lines[i]);
  }
  out.stopped_at = c.over ? std::max(c.stopped_at, 1) : 0;
  out.diagnostics = std::move(c.diagnostics);
  std::stable_sort(out.diagnostics.begin(), out.diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return out;
}

size_t MarkdownPartEnd(std::string_view part) {
  const size_t blank_line = part.rfind("\n\n");
  if (blank_line != std::string_view::npos && blank_line >= part.size() / 2) return blank_line + 2;
  for (const char end : {'\n', ' '}) {
    const size_t at = part.rfind(end);
    if (at != std::string_view::npos && at > 0) return at + 1;
  }
  return part.size();
}

MarkdownCompilation CompileMarkdown(std::string_view markdown, const MarkdownOptions& options,
                                    const InputExtent& input) {
  MarkdownSource converted = ConvertMarkdown(markdown, options);
  // Code blocks pass the screen's width on purpose: the reader scrolls.
  // Every "~" of the text is warned about above, at its Markdown line.
  ParsedBook parsed =
      ParseBook(converted.source, {.width_warnings = false, .tilde_warnings = false});
  AtMarkdownLines(parsed, converted.markdown_lines);
  MarkdownCompilation out;
  std::vector<Diagnostic>& diagnostics = out.compilation.diagnostics;
  diagnostics = std::move(converted.diagnostics);
  diagnostics.insert(diagnostics.end(), parsed.diagnostics.begin(), parsed.diagnostics.end());
  // A book over several limits says so for all of them in one run.
  if (!HasErrors(parsed.diagnostics)) {
    const InputExtent laid_out = converted.stopped_at > 0
                                     ? InputExtent{false, converted.stopped_at, input.file_size}
                                     : input;
    std::vector<Diagnostic> limits = CheckLimits(parsed.book, laid_out);
    // Too many sections are told above, with the levels that would do.
    for (const Diagnostic& told : SectionCountError(parsed.book)) {
      std::erase_if(limits, [&](const Diagnostic& d) {
        return d.line == told.line && d.message == told.message;
      });
    }
    diagnostics.insert(diagnostics.end(), limits.begin(), limits.end());
    WarnAboutLongLines(parsed.book, options.verbose, diagnostics);
  }
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  out.compilation.over_limits = converted.stopped_at > 0 || OverTextLimits(parsed.book);
  if (!HasErrors(diagnostics)) out.compilation.block = WriteImage(parsed.book);
  out.source = std::move(converted.source);
  return out;
}

}  // namespace makebook
