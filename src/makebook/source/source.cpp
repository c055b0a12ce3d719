#include "makebook/source/source.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "makebook/source/compress.h"
#include "makebook/source/text_codes.h"
#include "makebook/source/transliterate.h"
#include "makebook/source/utf8.h"
#include "manuscript/layout.h"
#include "manuscript/manuscript.h"

namespace makebook {
namespace {

namespace layout = manuscript::layout;
using Chars = std::u32string;

struct Parser {
  SourceOptions options;
  ParsedBook result;
  std::set<char32_t> transliterated;      // characters replaced so far
  int line = 0;                           // the source line being read
  std::map<std::string, int> given_once;  // once-only settings: line given
  bool wide_next = false;                 // ".wide" given for the next line
};

// Columns count characters from 1; index is 0-based.
void Error(Parser& p, size_t index, std::string message) {
  p.result.diagnostics.push_back(
      {Diagnostic::Kind::kError, p.line, static_cast<int>(index + 1), std::move(message)});
}

void Warn(Parser& p, size_t index, std::string message) {
  p.result.diagnostics.push_back(
      {Diagnostic::Kind::kWarning, p.line, static_cast<int>(index + 1), std::move(message)});
}

std::string Hex(uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    out[static_cast<size_t>(i)] = kDigits[value & 15];
  return out;
}

// A character as a message shows it: "é" (U+00E9), or U+000D for a
// control; with its code page 437 code when there is one.
std::string Describe(char32_t ch, std::optional<uint8_t> code = std::nullopt) {
  const std::string name = CodePointName(ch);
  const std::string code_text = code ? "code 0x" + Hex(*code, 2) : "";
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return code ? name + " (" + code_text + ")" : name;
  std::string out = "\"";
  AppendUtf8(out, ch);
  return out + "\" (" + name + (code ? ", " + code_text : "") + ")";
}

// Text in quotes: double ones, or single ones around a double quote.
std::string Quoted(std::u32string_view text) {
  const std::string quote = text.find(U'"') == std::u32string_view::npos ? "\"" : "'";
  std::string out = quote;
  for (char32_t ch : text) AppendUtf8(out, ch);
  return out + quote;
}

// The codes that stand for chars[i], a character without a code of its own:
// its replacement with --transliterate (one warning for each character),
// else nothing, and an error that names the replacement where there is one.
std::optional<std::string> Substitute(Parser& p, const Chars& chars, size_t i) {
  const char32_t ch = chars[i];
  const std::string fault = Describe(ch) + " has no code in code page 437";
  const std::optional<std::u32string_view> replacement = Transliteration(ch);
  if (!replacement) {
    Error(p, i, fault);
    return std::nullopt;
  }
  const std::string as = replacement->empty() ? "left out" : "written as " + Quoted(*replacement);
  if (!p.options.transliterate) {
    Error(p, i,
          fault + "; " + (replacement->empty() ? "leave it out" : "write " + Quoted(*replacement)) +
              " instead (--transliterate does it)");
    return std::nullopt;
  }
  if (p.transliterated.insert(ch).second) Warn(p, i, fault + "; it is " + as);
  std::string codes;
  for (char32_t r : *replacement) codes.push_back(static_cast<char>(Cp437Code(r).value_or('?')));
  return codes;
}

std::string Utf8(const Chars& chars, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < chars.size(); ++i) AppendUtf8(out, chars[i]);
  return out;
}

bool IsBlank(char32_t ch) {
  return ch == U' ' || ch == U'\t';
}
bool IsDigit(char32_t ch) {
  return ch >= U'0' && ch <= U'9';
}
bool IsLetter(char32_t ch) {
  return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z');
}
int HexValue(char32_t ch) {
  if (IsDigit(ch)) return static_cast<int>(ch - U'0');
  if (ch >= U'a' && ch <= U'f') return static_cast<int>(ch - U'a' + 10);
  if (ch >= U'A' && ch <= U'F') return static_cast<int>(ch - U'A' + 10);
  return -1;
}
// Two hex digits at chars[i], as a byte value, or -1.
int HexByte(const Chars& chars, size_t i) {
  if (i + 1 >= chars.size()) return -1;
  const int high = HexValue(chars[i]);
  const int low = HexValue(chars[i + 1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// ---- Source lines ----------------------------------------------------------

std::optional<Chars> DecodeLine(Parser& p, std::string_view bytes) {
  Chars chars;
  for (size_t i = 0; i < bytes.size();) {
    const Utf8Char c = DecodeUtf8(bytes, i);
    if (c.length == 0) {
      Error(p, chars.size(),
            "the source is not UTF-8 here (byte 0x" + Hex(static_cast<uint8_t>(bytes[i]), 2) + ")");
      return std::nullopt;
    }
    chars.push_back(c.code_point);
    i += c.length;
  }
  return chars;
}

// ---- Fields ----------------------------------------------------------------

// Converts a title, name or information line (chars from index `from`) into
// code page 437; every code is allowed, inline forms are not read.
std::optional<std::string> ConvertField(Parser& p, const Chars& chars, size_t from, size_t room,
                                        std::string_view what) {
  std::string out;
  bool ok = true;
  for (size_t i = from; i < chars.size(); ++i) {
    if (const std::optional<uint8_t> code = Cp437Code(chars[i])) {
      out.push_back(static_cast<char>(*code));
    } else if (const std::optional<std::string> codes = Substitute(p, chars, i)) {
      out += *codes;
    } else {
      ok = false;
    }
  }
  if (ok && out.size() > room) {
    Error(p, from + room,
          std::string(what) + " is " + std::to_string(out.size()) + " characters long, " +
              std::to_string(out.size() - room) + " over the limit of " + std::to_string(room));
    ok = false;
  }
  return ok ? std::optional<std::string>(out) : std::nullopt;
}

// ---- Text lines ------------------------------------------------------------

// Why a code cannot stand in a text line as a character (anywhere, or first
// when first is true), or nothing.
std::string Conflict(uint8_t code, bool first) {
  const TextCode* t = FindTextCode(code);
  if (!t || t->place == CodePlace::kAnywhere) return {};
  if (t->place == CodePlace::kNotFirst) return first ? std::string(t->role) : std::string();
  if (t->form.empty()) return std::string(t->role);
  const std::string_view form = t->form == "\t" ? "a tab character" : t->form;
  return std::string(t->role) + "; write " + std::string(form);
}

struct TextLine {
  std::string bytes;  // code page 437, inline forms replaced by their bytes
  std::string text;   // the same with each tab as eight spaces
  bool raw = false;   // holds a byte in 0x7F..0xFE
};

// The inline form at chars[i], or nullptr.
const TextCode* MatchInlineForm(const Chars& chars, size_t i) {
  for (const TextCode& t : kTextCodes) {
    if (!IsInlineForm(t) || i + t.form.size() > chars.size()) continue;
    if (std::equal(t.form.begin(), t.form.end(), chars.begin() + static_cast<std::ptrdiff_t>(i),
                   [](char a, char32_t b) { return static_cast<char32_t>(a) == b; })) {
      return &t;
    }
  }
  return nullptr;
}

// "{b} {/b} {i} {/i} {u} {/u} {ff}, and {{ stands for "{"".
std::string InlineFormList() {
  std::string out;
  for (const TextCode& t : kTextCodes) {
    if (IsInlineForm(t) && t.code != '{') out += (out.empty() ? "" : " ") + std::string(t.form);
  }
  return out + ", and " + std::string(FormOf('{')) + " stands for \"{\"";
}

void UnknownInlineForm(Parser& p, const Chars& chars, size_t i) {
  size_t end = i + 1;
  while (end < chars.size() && end < i + 12 && chars[end] != U'}' && !IsBlank(chars[end])) ++end;
  const bool closed = end < chars.size() && chars[end] == U'}';
  Error(p, i,
        "unknown inline form \"" + Utf8(chars, i, closed ? end + 1 : i + 1) + "\"; the forms are " +
            InlineFormList());
}

// One character of a text line; false after an error.
bool AddTextChar(Parser& p, TextLine& line, const Chars& chars, size_t i, size_t first) {
  const char32_t ch = chars[i];
  if (ch == U'\t') {
    line.bytes.push_back(static_cast<char>(manuscript::kTab));
    line.text.append(8, ' ');
    return true;
  }
  const std::optional<uint8_t> code = Cp437Code(ch);
  if (!code) {
    const std::optional<std::string> codes = Substitute(p, chars, i);
    if (!codes) return false;
    line.bytes += *codes;
    line.text += *codes;
    return true;
  }
  if (const std::string why = Conflict(*code, false); !why.empty()) {
    Error(p, i, Describe(ch, code) + " cannot stand in a text line: " + why);
    return false;
  }
  if (const std::string why = Conflict(*code, true); i == first && !why.empty()) {
    Error(p, i, Describe(ch, code) + " cannot start a text line: " + why);
    return false;
  }
  if (manuscript::IsFragmentCode(*code)) line.raw = true;
  line.bytes.push_back(static_cast<char>(*code));
  line.text.push_back(static_cast<char>(*code));
  return true;
}

std::optional<TextLine> ConvertTextLine(Parser& p, const Chars& chars, size_t first) {
  TextLine line;
  bool ok = true;
  for (size_t i = first; i < chars.size(); ++i) {
    if (chars[i] != U'{') {
      ok = AddTextChar(p, line, chars, i, first) && ok;
      continue;
    }
    const TextCode* form = MatchInlineForm(chars, i);
    if (!form) {
      UnknownInlineForm(p, chars, i);
      ok = false;
      continue;
    }
    line.bytes.push_back(static_cast<char>(form->code));
    line.text.push_back(static_cast<char>(form->code));
    i += form->form.size() - 1;
  }
  return ok ? std::optional<TextLine>(line) : std::nullopt;
}

// A "~" touching another character is a page-break mark all the same, and
// the screen does not show it (as in ~/books or ~5); one warning a line.
// The emphasis forms show nothing, so "{u}~{/u}" stands on its own; the
// program text of a link is not shown but read by the link, "~" and all.
void WarnAboutTilde(Parser& p, const Chars& chars, size_t first) {
  size_t from = first;
  if (std::u32string_view(chars).substr(first).starts_with(U"[X")) {
    from = std::min(chars.find(U']', first), chars.size());
  }
  std::vector<std::pair<char32_t, size_t>> shown;  // characters and their places
  for (size_t i = from; i < chars.size(); ++i) {
    const TextCode* form = chars[i] == U'{' ? MatchInlineForm(chars, i) : nullptr;
    if (!form) {
      shown.emplace_back(chars[i], i);
      continue;
    }
    if (form->code == '{') shown.emplace_back(U'{', i);                    // "{{" shows one "{"
    if (form->code == manuscript::kFormFeed) shown.emplace_back(U' ', i);  // a blank column
    i += form->form.size() - 1;
  }
  const auto blank = [&](size_t k) { return k >= shown.size() || IsBlank(shown[k].first); };
  for (size_t k = 0; k < shown.size(); ++k) {
    if (shown[k].first != U'~' || ((k == 0 || blank(k - 1)) && blank(k + 1))) continue;
    Warn(p, shown[k].second,
         "\"~\" is the page-break mark: the screen does not show it, here between other "
         "characters either (a page break is a \"~\" on its own)");
    return;
  }
}

void AddTextLine(Parser& p, const Chars& chars, size_t first) {
  const bool wide = std::exchange(p.wide_next, false);
  if (p.options.tilde_warnings) WarnAboutTilde(p, chars, first);
  std::optional<TextLine> line = ConvertTextLine(p, chars, first);
  if (!line) return;
  // A line with characters in the range of the dictionary codes is stored
  // raw: its bytes are taken as characters, so it cannot be compressed.
  std::string stored = line->raw ? static_cast<char>(manuscript::kRawMarker) + line->bytes
                                 : CompressLine(line->bytes);
  stored.push_back(static_cast<char>(layout::kLineEnd));
  p.result.book.lines.push_back({p.line, std::move(stored), std::move(line->text), wide});
}

// ---- Drawing lines ---------------------------------------------------------

struct Run {
  int attr = -1;  // -1: none given
  uint8_t ch = ' ';
  uint32_t count = 0;
};
constexpr uint32_t kMaxRunCount = 65535;
constexpr uint8_t kDefaultRunAttr = 0x07;

// Reads one run at chars[i] (moved past it); nothing after an error.
std::optional<Run> ParseRun(Parser& p, const Chars& chars, size_t& i) {
  Run run;
  if (HexByte(chars, i) >= 0 && i + 2 < chars.size() && chars[i + 2] == U':') {
    run.attr = HexByte(chars, i);
    i += 3;
  }
  const size_t count_at = i;
  while (i < chars.size() && IsDigit(chars[i])) {
    run.count = std::min<uint32_t>(run.count * 10 + (chars[i++] - U'0'), kMaxRunCount + 1);
  }
  if (i == count_at) {
    Error(p, i, "a run is COUNT*CHAR or AA:COUNT*CHAR; expected a count here");
    return std::nullopt;
  }
  if (run.count == 0 || run.count > kMaxRunCount) {
    Error(p, count_at, "a run count is 1 to " + Grouped(kMaxRunCount));
    return std::nullopt;
  }
  if (i >= chars.size() || chars[i] != U'*') {
    Error(p, i, "expected \"*\" after the run count");
    return std::nullopt;
  }
  ++i;
  if (i >= chars.size()) {
    Error(p, i, "expected the run's character after \"*\" (#HH gives a code in hex)");
    return std::nullopt;
  }
  if (IsBlank(chars[i])) {
    Error(p, i, "a run's character cannot be a blank; write #20 for a space, #09 for a tab");
    return std::nullopt;
  }
  if (chars[i] == U'#' && HexByte(chars, i + 1) >= 0) {
    run.ch = static_cast<uint8_t>(HexByte(chars, i + 1));
    i += 3;
  } else if (std::optional<uint8_t> code = Cp437Code(chars[i])) {
    run.ch = *code;
    ++i;
  } else {
    Error(p, i, Describe(chars[i]) + " has no code in code page 437");
    return std::nullopt;
  }
  if (i < chars.size() && !IsBlank(chars[i])) {
    Error(p, i, "expected a space or the end of the line after a run");
    return std::nullopt;
  }
  return run;
}

// Stores run values, escaping those the decoder would misread: 0x0D (it
// would end the line) and a 0x00 whose next stored byte is also 0x00 (the
// pair would start an escape; the escape of 0x0D starts with 0x00 too).
void AppendEscaped(std::string& stored, const std::vector<uint8_t>& values) {
  for (size_t j = 0; j < values.size(); ++j) {
    const bool next_zero = j + 1 < values.size() && (values[j + 1] == 0 || values[j + 1] == 0x0D);
    if (values[j] == 0x0D) {
      stored += std::string(
          "\0\0"
          "3",
          3);
    } else if (values[j] == 0 && next_zero) {
      stored += std::string(
          "\0\0"
          "0",
          3);
    } else {
      stored.push_back(static_cast<char>(values[j]));
    }
  }
}

void AddDrawingLine(Parser& p, const Chars& chars, size_t from) {
  p.wide_next = false;  // ".wide" is for the next line, whatever it is
  std::vector<Run> runs;
  for (size_t i = from; i < chars.size();) {
    if (IsBlank(chars[i])) {
      ++i;
      continue;
    }
    std::optional<Run> run = ParseRun(p, chars, i);
    if (!run) return;
    runs.push_back(*run);
  }
  if (runs.empty()) {
    Error(p, from, ".draw needs at least one run, COUNT*CHAR or AA:COUNT*CHAR");
    return;
  }
  const bool coloured =
      std::any_of(runs.begin(), runs.end(), [](const Run& r) { return r.attr >= 0; });
  std::vector<uint8_t> values;
  std::string text;
  for (const Run& run : runs) {
    text.append(run.count, static_cast<char>(manuscript::Printable(run.ch)));
    for (uint32_t left = run.count; left > 0;) {
      const uint32_t part = std::min<uint32_t>(left, 255);
      if (coloured)
        values.push_back(static_cast<uint8_t>(run.attr >= 0 ? run.attr : kDefaultRunAttr));
      values.push_back(run.ch);
      values.push_back(static_cast<uint8_t>(part));
      left -= part;
    }
  }
  std::string stored(1, static_cast<char>(coloured ? manuscript::kColouredDrawingMarker
                                                   : manuscript::kPlainDrawingMarker));
  AppendEscaped(stored, values);
  stored.push_back(static_cast<char>(layout::kLineEnd));
  p.result.book.lines.push_back({p.line, std::move(stored), std::move(text)});
}

// ---- Directives ------------------------------------------------------------

// The argument of a directive without the blanks around it: [begin, end).
std::pair<size_t, size_t> Trimmed(const Chars& chars, size_t from) {
  size_t begin = from;
  size_t end = chars.size();
  while (begin < end && IsBlank(chars[begin])) ++begin;
  while (end > begin && IsBlank(chars[end - 1])) --end;
  return {begin, end};
}

bool GivenOnce(Parser& p, const std::string& name) {
  auto [it, fresh] = p.given_once.emplace(name, p.line);
  if (!fresh) {
    Error(p, 0, "." + name + " is given twice (first at line " + std::to_string(it->second) + ")");
  }
  return fresh;
}

std::optional<uint8_t> ParseNumber(Parser& p, const Chars& chars, size_t from,
                                   const std::string& name, uint32_t max) {
  auto [begin, end] = Trimmed(chars, from);
  uint32_t value = 0;
  bool ok = begin < end;
  for (size_t i = begin; i < end && ok; ++i) {
    ok = IsDigit(chars[i]);
    value = std::min<uint32_t>(value * 10 + (chars[i] - U'0'), max + 1);
  }
  if (!ok || value > max) {
    Error(p, begin,
          "." + name + " takes a number from 0 to " + std::to_string(max) + ", not \"" +
              Utf8(chars, begin, end) + "\"");
    return std::nullopt;
  }
  return static_cast<uint8_t>(value);
}

void SetOutput(Parser& p, const Chars& chars, size_t from) {
  static constexpr std::array<std::u32string_view, 4> kWords = {U"none", U"print", U"file",
                                                                U"both"};
  auto [begin, end] = Trimmed(chars, from);
  const std::u32string_view word = std::u32string_view(chars).substr(begin, end - begin);
  for (size_t v = 0; v < kWords.size(); ++v) {
    if (word == kWords[v]) {
      p.result.book.output_permission = static_cast<uint8_t>(v);
      return;
    }
  }
  Error(p, begin,
        ".output takes none, print, file or both, not \"" + Utf8(chars, begin, end) + "\"");
}

void AddSection(Parser& p, const Chars& chars, size_t from) {
  auto [begin, end] = Trimmed(chars, from);
  if (begin == end) {
    Error(p, from, ".section needs a name");
    return;
  }
  std::optional<std::string> name =
      ConvertField(p, chars, from, layout::kSectionNameRoom, "a section name");
  if (name) p.result.book.sections.push_back({{*name, p.line}, p.result.book.lines.size()});
}

// ".wide" alone: the next line passes the screen's edge on purpose, so its
// width is not warned about.
void SetWide(Parser& p, const Chars& chars, size_t from) {
  auto [begin, end] = Trimmed(chars, from);
  if (begin != end) {
    Error(p, begin,
          ".wide takes no argument; it stands alone before the line that passes column 80");
    return;
  }
  p.wide_next = true;
}

void ReadDirective(Parser& p, const Chars& chars) {
  size_t end = 1;
  while (end < chars.size() && !IsBlank(chars[end])) ++end;
  const std::string name = Utf8(chars, 1, end);
  // The argument begins after the one blank that follows the name.
  const size_t arg = end < chars.size() ? end + 1 : end;
  Book& book = p.result.book;
  if (name == "title") {
    if (!GivenOnce(p, name)) return;
    if (auto t = ConvertField(p, chars, arg, layout::kTitleRoom, "the title"))
      book.running_title = *t;
  } else if (name == "menu-title") {
    if (auto t = ConvertField(p, chars, arg, layout::kMenuTitleRoom, "a menu title")) {
      book.menu_titles.push_back({*t, p.line});
    }
  } else if (name == "info") {
    if (auto t = ConvertField(p, chars, arg, layout::kInfoLineRoom, "an information line")) {
      book.info_lines.push_back({*t, p.line});
    }
  } else if (name == "menu-style") {
    if (!GivenOnce(p, name)) return;
    if (auto n = ParseNumber(p, chars, arg, name, 255)) book.menu_style = *n;
  } else if (name == "colours") {
    if (!GivenOnce(p, name)) return;
    if (auto n = ParseNumber(p, chars, arg, name, 18)) book.colour_scheme = *n;
  } else if (name == "margin") {
    if (!GivenOnce(p, name)) return;
    if (auto n = ParseNumber(p, chars, arg, name, 80)) book.left_margin = *n;
  } else if (name == "output") {
    if (GivenOnce(p, name)) SetOutput(p, chars, arg);
  } else if (name == "section") {
    AddSection(p, chars, arg);
  } else if (name == "draw") {
    AddDrawingLine(p, chars, arg);
  } else if (name == "wide") {
    SetWide(p, chars, arg);
  } else {
    Error(p, 0,
          "unknown directive \"." + name + "\" (write \"..\" to start a text line with \".\")");
  }
}

void ReadLine(Parser& p, const Chars& chars) {
  if (chars.size() >= 2 && chars[0] == U'.' && chars[1] == U'#') return;  // comment
  if (chars.size() >= 2 && chars[0] == U'.' && IsLetter(chars[1])) {
    ReadDirective(p, chars);
  } else if (chars.size() >= 2 && chars[0] == U'.' && chars[1] == U'.') {
    AddTextLine(p, chars, 1);
  } else {
    AddTextLine(p, chars, 0);
  }
}

// A section must hold at least one line: the menu jumps to its first line.
void CheckSectionsHoldLines(Parser& p) {
  const Book& book = p.result.book;
  for (size_t s = 0; s < book.sections.size(); ++s) {
    const SectionStart& section = book.sections[s];
    const bool at_end = section.first_line >= book.lines.size();
    const bool next_at_once =
        s + 1 < book.sections.size() && book.sections[s + 1].first_line == section.first_line;
    if (!at_end && !next_at_once) continue;
    p.result.diagnostics.push_back(
        {Diagnostic::Kind::kError, section.name.source_line, 0,
         "section \"" + Cp437ToUtf8(section.name.text) + "\" holds no lines: " +
             (at_end ? "the book ends" : "the next section starts") + " before its first line"});
  }
}

// ---- What the screen shows --------------------------------------------------

constexpr size_t kScreenColumns = 80;

struct ShownWidth {
  size_t columns = 0;             // the margin included
  std::string_view cut_fragment;  // a fragment across column 80, not drawn
};

// The columns a stored text line takes on screen: the margin, then its
// characters after the hidden prefix ("-C-", or a link up to its "]"), a tab
// as eight, a fragment as its length, emphasis codes and "~" as none.
ShownWidth WidthOnScreen(std::string_view stored, size_t margin) {
  if (stored.ends_with(static_cast<char>(layout::kLineEnd))) stored.remove_suffix(1);
  const bool raw = stored.starts_with(static_cast<char>(manuscript::kRawMarker));
  if (raw) stored.remove_prefix(1);
  if (stored.starts_with("-C-")) {
    stored.remove_prefix(3);
  } else if (stored.starts_with("[X")) {
    const size_t close = stored.find(']', 2);
    stored.remove_prefix(close == std::string_view::npos ? stored.size() : close + 1);
  }
  ShownWidth shown{margin, {}};
  for (char c : stored) {
    const auto b = static_cast<uint8_t>(c);
    size_t width = 1;
    if (manuscript::IsEmphasisCode(b) || b == manuscript::kPageBreakMark) width = 0;
    if (b == manuscript::kTab) width = 8;
    if (!raw && manuscript::IsFragmentCode(b)) {
      width = manuscript::Fragment(b).size();
      const bool across = shown.columns < kScreenColumns && shown.columns + width > kScreenColumns;
      if (across && shown.cut_fragment.empty()) shown.cut_fragment = manuscript::Fragment(b);
    }
    shown.columns += width;
  }
  return shown;
}

bool IsDrawingLine(const StoredLine& line) {
  const auto first = static_cast<uint8_t>(line.stored[0]);
  return first == manuscript::kPlainDrawingMarker || first == manuscript::kColouredDrawingMarker;
}

void WarnAboutWidth(Parser& p) {
  const Book& book = p.result.book;
  for (const StoredLine& line : book.lines) {
    if (IsDrawingLine(line) || line.wide) continue;
    const ShownWidth shown = WidthOnScreen(line.stored, book.left_margin);
    if (shown.columns <= kScreenColumns) continue;
    std::string message = "the line is " + std::to_string(shown.columns) +
                          " columns wide on screen (the margin included); what passes column 80 "
                          "needs sideways scrolling";
    if (!shown.cut_fragment.empty()) {
      message += ", and the fragment \"" + std::string(shown.cut_fragment) +
                 "\" that crosses column 80 is not drawn";
    }
    p.result.diagnostics.push_back({Diagnostic::Kind::kWarning, line.source_line, 0, message});
  }
}

// A stored line takes at least a byte for every six bytes of its source (a
// fragment of the dictionary stands for at most six characters, an inline
// form or a character of several bytes for one code), so a longer line
// alone passes the text's limit: it is neither decoded nor compressed, and
// reading stops there.
bool TooLongForAnyBook(Parser& p, std::string_view bytes) {
  if (bytes.size() <= kLongestLine || bytes.starts_with(".#")) return false;
  p.result.diagnostics.push_back({Diagnostic::Kind::kError, p.line, 0,
                                  "the line is more than " + Grouped(kLongestLine) +
                                      " bytes long: stored, it alone would take more than the " +
                                      Grouped(layout::kTextSize) +
                                      " bytes of a book's whole text; makebook read no further"});
  p.result.over_limits = true;
  return true;
}

}  // namespace

bool PassesScreenEdge(std::string_view stored, size_t margin) {
  return WidthOnScreen(stored, margin).columns > kScreenColumns;
}

size_t EndOfWholeLines(std::string_view part) {
  const size_t newline = part.rfind('\n');
  return newline == std::string_view::npos ? part.size() : newline + 1;
}

ParsedBook ParseBook(std::string_view source, const SourceOptions& options) {
  Parser p;
  p.options = options;
  if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);  // byte order mark
  while (!source.empty()) {
    ++p.line;
    const size_t newline = source.find('\n');
    std::string_view bytes = source.substr(0, newline);
    source.remove_prefix(newline == std::string_view::npos ? source.size() : newline + 1);
    if (bytes.ends_with('\r')) bytes.remove_suffix(1);
    if (TooLongForAnyBook(p, bytes)) break;
    if (std::optional<Chars> chars = DecodeLine(p, bytes)) ReadLine(p, *chars);
  }
  CheckSectionsHoldLines(p);
  if (p.options.width_warnings) WarnAboutWidth(p);
  std::stable_sort(p.result.diagnostics.begin(), p.result.diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return std::move(p.result);
}

}  // namespace makebook
