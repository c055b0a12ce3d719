/*
 * Turns a block into one HTML page, and gives single lines of it as cells for other callers. Each
 * stored line becomes a row of cells (a code page 437 byte, its screen attribute and an underline
 * flag), which is then cut into links and spans of one colour and escaped. The attributes met on
 * the way gather in one set that is passed down through the helpers. The style sheet is built from
 * that set, so it has to be written after the last line has been rendered, although it stands in
 * the page's head.
 */
#include "makebook/formats/html.h"

#include <array>
#include <cstdio>
#include <set>
#include <string_view>
#include <vector>

#include "codepage/vga_palette.h"
#include "makebook/formats/page_notes.h"
#include "makebook/source/utf8.h"
#include "manuscript/colour_schemes.h"
#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"

namespace makebook {
namespace {

using Scheme = manuscript::SchemeAttrs;

// A colour of the PC text screen as the VGA showed it, as CSS writes it.
std::string CssColour(int pc_colour) {
  const codepage::Rgb rgb = codepage::VgaColour(pc_colour);
  // Seven characters such as "#AA5500" and the terminating zero fill the array exactly.
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%02X%02X%02X", rgb.r, rgb.g, rgb.b);
  return text.data();
}

// A cell of the page: what the viewer shows there, and whether it is
// underlined text, as the text of a link from Markdown is.
struct ShownCell {
  PageCell shown;
  bool underlined = false;
};
using Row = std::vector<ShownCell>;

uint8_t AttrOf(const Scheme& s, manuscript::Emphasis emphasis) {
  switch (emphasis) {
    case manuscript::Emphasis::kBold:
      return s.bold;
    case manuscript::Emphasis::kItalic:
      return s.italic;
    case manuscript::Emphasis::kUnderline:
      return s.underline;
    case manuscript::Emphasis::kNormal:
      break;
  }
  return s.normal;
}

// Line n as the viewer shows it, whole (the screen shows 80 columns of it).
Row ShownLine(const manuscript::Manuscript& m, const Scheme& s, uint16_t n) {
  using Kind = manuscript::ShownItem::Kind;
  Row row;
  manuscript::ForEachShownItem(m, n, s.normal, [&](const manuscript::ShownItem& item) {
    const uint8_t attr = AttrOf(s, item.emphasis);
    const bool underlined = item.emphasis == manuscript::Emphasis::kUnderline;
    switch (item.kind) {
      case Kind::kText:
      case Kind::kFragment:
        for (char c : item.text) row.push_back({{static_cast<uint8_t>(c), attr}, underlined});
        break;
      case Kind::kMargin:
        // The margin is left not underlined whatever the emphasis, so a link wrapped onto this
        // line does not take in the blanks before it.
        row.insert(row.end(), static_cast<size_t>(item.columns), ShownCell{{' ', attr}});
        break;
      case Kind::kTabBlanks:
      case Kind::kFormFeedBlank:
        row.insert(row.end(), static_cast<size_t>(item.columns),
                   ShownCell{{' ', attr}, underlined});
        break;
      case Kind::kRun:
        // A drawing run brings its own attribute, so the scheme and the emphasis in force do not
        // touch it, and its cells never count as link text.
        row.insert(row.end(), item.run.count, ShownCell{{item.run.ch, item.run.attr}});
        break;
      // These items add no cell, so they shift no column of the row.
      case Kind::kPageBreak:
      case Kind::kEmphasis:
        break;
    }
    return true;
  });
  return row;
}

// Code page 437 text as HTML text: its characters in UTF-8, with "&", "<",
// ">" and the double quote escaped.
std::string Escaped(std::string_view cp437) {
  std::string out;
  // The conversion comes first and the escaping works byte by byte: the bytes of a multi-byte
  // UTF-8 character are all 0x80 or above, so none is mistaken for one of the four ASCII
  // characters.
  for (char c : Cp437ToUtf8(cp437)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Attribute 0x1F gives "a1f". The leading letter is needed because a CSS class selector cannot
// start with a bare digit.
std::string AttrClass(uint8_t attr) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return std::string("a") + kDigits[attr >> 4] + kDigits[attr & 15];
}

// Cells begin..end of a row, a span for each run of one attribute.
std::string Runs(const Row& row, size_t begin, size_t end, uint8_t normal,
                 std::set<uint8_t>& used) {
  std::string out;
  for (size_t i = begin; i < end;) {
    const uint8_t attr = row[i].shown.attr;
    std::string text;
    for (; i < end && row[i].shown.attr == attr; ++i)
      text.push_back(static_cast<char>(row[i].shown.ch));
    // Cells in the scheme's normal attribute get no span, since the body rule already gives them
    // their colours; other attributes are recorded so that Style writes a rule for them.
    if (attr == normal) {
      out += Escaped(text);
    } else {
      used.insert(attr);
      out += "<span class=\"" + AttrClass(attr) + "\">" + Escaped(text) + "</span>";
    }
  }
  return out;
}

std::string AnchorTag(const PageAnchor& a) {
  std::string out = "<a";
  if (!a.id.empty()) out += " id=\"" + a.id + "\"";
  if (!a.href.empty()) out += " href=\"" + Escaped(a.href) + "\"";
  return out + ">";
}

// A row with the anchors on it, in their order.
std::string RowHtml(const Row& row, std::span<const PageAnchor> anchors, uint8_t normal,
                    std::set<uint8_t>& used) {
  std::string out;
  size_t at = 0;
  for (const PageAnchor& a : anchors) {
    const size_t end = std::min(a.end, row.size());
    // Anchors must come in rising order of begin. One that is empty, lies past the row or overlaps
    // the one before is dropped, but its text stays: after 2..5, an anchor 4..8 is skipped and
    // cells 5 onwards are written without it.
    if (a.begin < at || a.begin >= end) continue;
    out += Runs(row, at, a.begin, normal, used) + AnchorTag(a) +
           Runs(row, a.begin, end, normal, used) + "</a>";
    at = end;
  }
  return out + Runs(row, at, row.size(), normal, used) + "\n";
}

std::string Style(const std::set<uint8_t>& used, const Scheme& s) {
  const auto colours = [](uint8_t attr) {
    // The low four bits are the text colour and the high four the background: 0x1F is colour 15 on
    // colour 1. All four high bits pick a colour, so none is read as blinking.
    return "color:" + CssColour(attr & 15) + ";background-color:" + CssColour(attr >> 4);
  };
  std::string out =
      "body{margin:0;padding:1em;font-family:monospace;" + colours(s.normal) +
      "}\nheader,nav h2,section h2{" + colours(s.bar) +
      ";padding:0.2em 0.5em;font-size:1em}\nheader h1{font-size:1.2em;margin:0}\n"
      "header h1,header p{white-space:pre}\nheader p{margin:0.2em 0}\na{color:inherit}\n"
      "pre{margin:0 0 1.5em 0;font-family:monospace;line-height:1.2}\n";
  for (uint8_t attr : used) out += "." + AttrClass(attr) + "{" + colours(attr) + "}\n";
  return out;
}

const Scheme& SchemeOf(const manuscript::Manuscript& m) {
  // A scheme number above the last one is clamped, which keeps the index inside the table.
  return manuscript::kColourSchemes[std::min(manuscript::ColourScheme(m),
                                             manuscript::kLastColourScheme)];
}

std::string SectionId(int i) {
  return "section-" + std::to_string(i);
}

// Both members get one entry for each cell, so a column found in the text is also an index into
// the Row it came from.
NoteRow NoteRowOf(const Row& row) {
  NoteRow out;
  for (const ShownCell& c : row) {
    out.text.push_back(static_cast<char>(c.shown.ch));
    out.underlined.push_back(c.underlined);
  }
  return out;
}

// Lines first to last in a <pre>, with the links of their notes (ids
// starting with prefix). HTML drops a newline right after the open tag, so
// one is written there: the first line stays whole when it is empty (at
// margin 0 it is nothing but its newline).
std::string Lines(const manuscript::Manuscript& m, const Scheme& s, uint32_t first, uint32_t last,
                  const std::string& prefix, std::set<uint8_t>& used) {
  std::vector<Row> rows;
  std::vector<NoteRow> texts;
  // The counter is wider than a line number, so the loop also ends when last is 65535. With first
  // above last there are no rows and the <pre> is empty.
  for (uint32_t n = first; n <= last; ++n) {
    rows.push_back(ShownLine(m, s, static_cast<uint16_t>(n)));
    texts.push_back(NoteRowOf(rows.back()));
  }
  const std::vector<PageAnchor> anchors = NoteAnchors(texts, prefix);
  std::string out = "<pre>\n";
  auto a = anchors.begin();
  for (size_t r = 0; r < rows.size(); ++r) {
    // Takes the slice of anchors on row r. This relies on their being sorted by row: one out of
    // order would stop the iterator, and the anchors after it would be lost.
    const auto from = a;
    while (a != anchors.end() && a->row == r) ++a;
    out += RowHtml(rows[r], std::span(from, a), s.normal, used);
  }
  return out + "</pre>\n";
}

}  // namespace

std::vector<PageCell> PageLine(std::span<const uint8_t> block, uint16_t n) {
  manuscript::Manuscript m = manuscript::Open(block);
  std::vector<PageCell> out;
  for (const ShownCell& c : ShownLine(m, SchemeOf(m), n)) out.push_back(c.shown);
  return out;
}

std::string BookPage(std::span<const uint8_t> block) {
  manuscript::Manuscript m = manuscript::Open(block);
  const Scheme& s = SchemeOf(m);
  const uint16_t line_count = manuscript::LineCount(m);
  // A section needs both a name and a start line to appear, so the smaller count decides.
  const int sections = std::min(manuscript::SectionNameCount(m), manuscript::SectionCount(m));
  std::set<uint8_t> used;
  std::string header = "<header><h1>" + Escaped(manuscript::RunningTitle(m)) + "</h1>\n";
  for (int k = 1; k <= manuscript::MenuTitleCount(m); ++k) {
    header += "<p>" + Escaped(manuscript::MenuTitle(m, k)) + "</p>\n";
  }
  header += "</header>\n";
  std::string contents;
  std::string body;
  const uint32_t first_section = sections > 0 ? manuscript::SectionStart(m, 1) : line_count + 1u;
  if (first_section > 1)
    body += Lines(m, s, 1, std::min<uint32_t>(first_section - 1, line_count), "top-", used);
  if (sections > 0) contents = "<nav><h2>Contents</h2>\n<ol>\n";
  for (int i = 1; i <= sections; ++i) {
    const std::string name = Escaped(manuscript::SectionName(m, i));
    contents += "<li><a href=\"#" + SectionId(i) + "\">" + name + "</a></li>\n";
    const uint32_t first = manuscript::SectionStart(m, i);
    const uint32_t last = i < sections ? manuscript::SectionStart(m, i + 1) - 1u : line_count;
    body += "<section><h2 id=\"" + SectionId(i) + "\">" + name + "</h2>\n";
    // The id prefix differs for each section, so that note ids made in different sections do not
    // collide within the page.
    body += Lines(m, s, first, std::min<uint32_t>(last, line_count), SectionId(i) + "-", used) +
            "</section>\n";
  }
  if (sections > 0) contents += "</ol></nav>\n";
  const std::string title =
      manuscript::RunningTitle(m).empty() ? "Book" : Escaped(manuscript::RunningTitle(m));
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
         "</title>\n<style>\n" + Style(used, s) + "</style>\n</head>\n<body>\n" + header +
         contents + "<main>\n" + body + "</main>\n</body>\n</html>\n";
}

}  // namespace makebook
