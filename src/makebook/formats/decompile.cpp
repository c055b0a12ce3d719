#include "makebook/formats/decompile.h"

#include <string_view>
#include <utility>

#include "codepage/unicode.h"
#include "makebook/source/source.h"
#include "makebook/source/text_codes.h"
#include "makebook/source/utf8.h"
#include "manuscript/dictionary.h"
#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"

namespace makebook {
namespace {

namespace layout = manuscript::layout;

constexpr uint8_t kPlainRunAttr = 0x07;
constexpr uint8_t kMostColours = 18;
constexpr uint8_t kMostMargin = 80;

struct Writer {
  Decompiled result;
  int line = 0;  // source lines written so far
};

void Put(Writer& w, std::string_view text) {
  w.result.source.append(text);
  w.result.source.push_back('\n');
  ++w.line;
}

// A warning about the source line written next, or with at_line false about
// the source as a whole (for what it leaves out).
void Warn(Writer& w, std::string message, bool at_line = false) {
  w.result.warnings.push_back(
      {Diagnostic::Kind::kWarning, at_line ? w.line + 1 : 0, 0, std::move(message)});
}

std::string Utf8Of(uint8_t code) {
  std::string out;
  AppendUtf8(out, codepage::Cp437ToUnicode(code));
  return out;
}

std::string Utf8Of(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += Utf8Of(static_cast<uint8_t>(c));
  return out;
}

std::string Hex(uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

// ".NAME TEXT", or ".NAME" alone for an empty text.
void PutField(Writer& w, std::string_view name, std::string_view cp437) {
  Put(w, "." + std::string(name) + (cp437.empty() ? "" : " " + Utf8Of(cp437)));
}

// ---- Settings ---------------------------------------------------------------

void PutNumber(Writer& w, std::string_view name, uint8_t value, uint8_t fallback, uint8_t most) {
  if (value == fallback) return;
  if (value > most) {
    Warn(w, "." + std::string(name) + " " + std::to_string(value) + " is above the " +
                std::to_string(most) + " a source can give; left out");
    return;
  }
  Put(w, "." + std::string(name) + " " + std::to_string(value));
}

void PutSettings(Writer& w, const manuscript::Manuscript& m) {
  const std::string title = manuscript::RunningTitle(m);
  if (!title.empty()) PutField(w, "title", title);
  for (int k = 1; k <= manuscript::MenuTitleCount(m); ++k) {
    PutField(w, "menu-title", manuscript::MenuTitle(m, k));
  }
  PutNumber(w, "menu-style", manuscript::MenuStyle(m), 1, 255);
  PutNumber(w, "colours", manuscript::ColourScheme(m), 0, kMostColours);
  PutNumber(w, "margin", manuscript::LeftMargin(m), 0, kMostMargin);
  const bool print = manuscript::AllowsPrinting(m);
  const bool file = manuscript::AllowsFileOutput(m);
  if (!print || !file) Put(w, std::string(".output ") + (print ? "print" : file ? "file" : "none"));
  for (int i = 1; i <= manuscript::InfoLineCount(m); ++i) {
    PutField(w, "info", manuscript::InfoLine(m, i));
  }
}

// ---- Sections ---------------------------------------------------------------

struct Section {
  uint16_t first_line = 0;
  std::string name;  // code page 437
};

// The sections in the order of their lines: the section table gives the
// lines, the names go with them in order. Entries that do not rise, or that
// have no line, cannot be written as a source section and are left out.
std::vector<Section> Sections(Writer& w, const manuscript::Manuscript& m) {
  std::vector<Section> out;
  const int names = manuscript::SectionNameCount(m);
  const int entries = manuscript::SectionCount(m);
  for (int i = 1; i <= std::max(names, entries); ++i) {
    const std::string place = "section " + std::to_string(i);
    if (i > entries) {
      Warn(w, place + " has a name but no line in the section table; left out");
      continue;
    }
    const uint16_t first = manuscript::SectionStart(m, i);
    if (!out.empty() && first <= out.back().first_line) {
      Warn(w, place + " starts at line " + std::to_string(first) +
                  ", not after the section before it; left out");
      continue;
    }
    std::string name = i <= names ? manuscript::SectionName(m, i) : std::string();
    if (name.find_first_not_of(' ') == std::string::npos) {
      Warn(w, place + " has no name; it is called \"" + (name = "Section " + std::to_string(i)) +
                  "\" here");
    }
    out.push_back({first, std::move(name)});
  }
  return out;
}

// ---- Text lines -------------------------------------------------------------

// The characters of a text line, dictionary codes expanded.
std::string TextBytes(const manuscript::Manuscript& m, uint16_t start) {
  const bool dictionary = manuscript::DictionaryUsed(m);
  const bool raw = dictionary && manuscript::TextByte(m, start) == manuscript::kRawMarker;
  std::string out;
  for (uint32_t p = raw ? start + 1u : start; manuscript::TextByte(m, p) != layout::kLineEnd; ++p) {
    const uint8_t b = manuscript::TextByte(m, p);
    if (dictionary && !raw && manuscript::IsFragmentCode(b)) {
      out += manuscript::Fragment(b);
    } else {
      out.push_back(static_cast<char>(b));
    }
  }
  return out;
}

// The source form of a code inside a text line.
std::string SourceChar(uint8_t b) {
  if (const std::string_view form = FormOf(b); !form.empty()) return std::string(form);
  if (b == 0x00) return std::string(1, '\0');
  return Utf8Of(b);
}

// A text line, after ".wide" when it passes the screen's edge: the book
// shows it so, and compiling its source again tells nothing new.
void PutTextLine(Writer& w, uint16_t k, const std::string& text, uint8_t margin) {
  if (PassesScreenEdge(static_cast<char>(manuscript::kRawMarker) + text, margin)) Put(w, ".wide");
  if (!text.empty()) {
    const auto first = static_cast<uint8_t>(text[0]);
    if (PlaceOf(first) == CodePlace::kNotFirst) {
      Warn(w,
           "line " + std::to_string(k) + " starts with the character \"" + Utf8Of(first) +
               "\" (code 0x" + Hex(first) +
               "), which marks another kind of line in a source; change the line to compile "
               "the source",
           true);
    }
  }
  std::string out = text.starts_with('.') ? "." : "";
  for (char c : text) out += SourceChar(static_cast<uint8_t>(c));
  Put(w, out);
}

// ---- Drawing lines ----------------------------------------------------------

std::string RunChar(uint8_t ch) {
  if (ch <= 0x20 || ch == 0x7F || ch == 0xFF) return "#" + Hex(ch);
  return Utf8Of(ch);
}

void PutDrawingLine(Writer& w, const manuscript::Manuscript& m, uint16_t start,
                    manuscript::LineKind kind) {
  const bool coloured = kind == manuscript::LineKind::kColouredDrawing;
  std::string out = ".draw";
  uint16_t p = static_cast<uint16_t>(start + 1);
  while (manuscript::TextByte(m, p) != layout::kLineEnd) {
    const std::optional<manuscript::Run> run = manuscript::DecodeRun(m, p, kind, kPlainRunAttr);
    if (!run) break;                // an incomplete run at the line end
    if (run->count == 0) continue;  // draws nothing
    out += " " + (coloured ? Hex(run->attr) + ":" : std::string()) + std::to_string(run->count) +
           "*" + RunChar(run->ch);
  }
  // A drawing line without a run shows and reads as an empty line.
  Put(w, out == ".draw" ? std::string() : out);
}

}  // namespace

Decompiled DecompileBlock(std::span<const uint8_t> block) {
  Writer w;
  manuscript::Manuscript m = manuscript::Open(block);
  PutSettings(w, m);
  const std::vector<Section> sections = Sections(w, m);
  size_t next_section = 0;
  for (uint16_t k = 1; k <= manuscript::LineCount(m); ++k) {
    while (next_section < sections.size() && sections[next_section].first_line <= k) {
      PutField(w, "section", sections[next_section++].name);
    }
    const uint16_t start = manuscript::LineStart(m, manuscript::SelectTextBlock(m, k));
    const manuscript::LineKind kind = manuscript::ClassifyLine(m, start);
    if (manuscript::IsDrawing(kind)) {
      PutDrawingLine(w, m, start, kind);
    } else {
      PutTextLine(w, k, TextBytes(m, start), manuscript::LeftMargin(m));
    }
  }
  for (; next_section < sections.size(); ++next_section) {
    Warn(w, "a section starts at line " + std::to_string(sections[next_section].first_line) +
                ", after the last line; left out");
  }
  return std::move(w.result);
}

}  // namespace makebook
