// The book as the viewer sees it: the manuscript image read in place, its
// fields, lines and sections (the decoders of a stored line are in
// line_decoding.h).
//
// Every read is bounds-safe: a damaged image gives a defined, harmless result
// (an empty or cut line, a clamped count) and never a read outside the block.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "manuscript/block_reader.h"
#include "manuscript/dictionary.h"
#include "manuscript/layout.h"

namespace manuscript {

// Emphasis codes of a text line.
inline constexpr uint8_t kBoldOn = 0x06;
inline constexpr uint8_t kBoldOff = 0x05;
inline constexpr uint8_t kItalicOn = 0x10;
inline constexpr uint8_t kItalicOff = 0x11;
inline constexpr uint8_t kUnderlineOn = 0x03;
inline constexpr uint8_t kUnderlineOff = 0x04;
inline constexpr uint8_t kTab = 0x09;
inline constexpr uint8_t kFormFeed = 0x0C;
inline constexpr uint8_t kPageBreakMark = 0x7E;  // "~"
inline constexpr uint8_t kRawMarker = 0x01;
inline constexpr uint8_t kColouredDrawingMarker = 0x1B;
inline constexpr uint8_t kPlainDrawingMarker = 0x00;

inline constexpr bool IsEmphasisCode(uint8_t b) {
  return b == kBoldOn || b == kBoldOff || b == kItalicOn || b == kItalicOff || b == kUnderlineOn ||
         b == kUnderlineOff;
}

struct Manuscript {
  // The 101,458-byte block, read in place; never written.
  std::span<const uint8_t> block;

  // The three fields the viewer changes in memory live here, filled from the
  // block by Open: the colour scheme (colour cycling), the menu style (reset
  // by the section menu) and the section names (padded and cut by the menu).
  uint8_t colour_scheme = 0;
  uint8_t menu_style = 0;
  std::array<std::string, layout::kSectionNameMax> section_names;
};

// The book as the run's swap image holds it, handed to io (its writer or its
// reader): the block (written whole; read back, it must be the same) and
// the fields changed in memory. The binding names each field, so a field
// added to the struct and not here does not compile.
template <class Io>
void Transfer(Io& io, Manuscript& m) {
  auto& [block, colour_scheme, menu_style, section_names] = m;
  io.Block(block);
  io.Byte(colour_scheme);
  io.Byte(menu_style);
  for (std::string& name : section_names) io.Text(name);
}

// Takes a block of exactly layout::kBlockSize bytes (anything else gives an
// empty book of one empty line) and fills the in-memory fields from it.
Manuscript Open(std::span<const uint8_t> block);

// Field reads. Counts are clamped to the room of their field.
uint8_t LeftMargin(const Manuscript& m);
uint8_t& ColourScheme(Manuscript& m);
uint8_t ColourScheme(const Manuscript& m);
std::string RunningTitle(const Manuscript& m);
uint8_t MenuTitleCount(const Manuscript& m);
std::string MenuTitle(const Manuscript& m, int k);  // k = 1..3
uint8_t& MenuStyle(Manuscript& m);
uint8_t MenuStyle(const Manuscript& m);
uint8_t SectionNameCount(const Manuscript& m);
const std::string& SectionName(const Manuscript& m, int i);   // i = 1..56
void SetSectionName(Manuscript& m, int i, std::string name);  // cut to 40
uint16_t LineCount(const Manuscript& m);                      // clamped to 16,800
uint8_t SectionCount(const Manuscript& m);                    // clamped to 140
uint16_t SectionStart(const Manuscript& m, int i);            // SectionTable entry i = 1..140
bool DictionaryUsed(const Manuscript& m);
uint8_t InfoLineCount(const Manuscript& m);        // clamped to 10
std::string InfoLine(const Manuscript& m, int i);  // i = 1..10
uint8_t OutputPermission(const Manuscript& m);
// What the output permission lets the reader do: print (1 or 3), send text to
// a file (2 or 3). Any other value allows neither.
bool AllowsPrinting(const Manuscript& m);
bool AllowsFileOutput(const Manuscript& m);
// The LeftMargin in spaces, at most a screen row's width: what the page, the
// files and the printer put in front of every text line.
std::string MarginTextOf(const Manuscript& m);

// Lines and sections.
// Offset of line k in the text; for k outside 1..16,800 an offset past the text.
// Inline, as TextByte: a search reads it for every line of the book.
inline uint16_t LineStart(const Manuscript& m, uint16_t k) {
  if (k < 1 || k > layout::kLineMax) return static_cast<uint16_t>(layout::kTextSize);
  return internal::TableWord(m.block, layout::LineIndexAt(k));
}
// The image has a single text block, which is always the current one.
inline uint16_t SelectTextBlock(const Manuscript& /*m*/, uint16_t k) {
  return k;
}
// Byte at a text offset; offsets past the text read as a line end.
// Inline: the page is drawn byte by byte through it.
inline uint8_t TextByte(const Manuscript& m, uint32_t offset) {
  if (offset >= layout::kTextSize || offset >= m.block.size()) return layout::kLineEnd;
  return m.block[offset];
}

struct LineRange {
  uint16_t first = 1;
  uint16_t last = 1;
  friend bool operator==(const LineRange&, const LineRange&) = default;
};
LineRange CurrentSectionRange(const Manuscript& m, uint16_t top_line);
std::string CurrentSectionName(const Manuscript& m, uint16_t top_line);

// The characters an execute link hides at the start of a line's plain text
// ("[X...]"), and a stored character as shown (control codes as blanks).
uint8_t LinkPrefixLength(std::string_view plain_text);
uint8_t Printable(uint8_t ch);

// Every broken invariant of an image, one entry each.
struct Problem {
  std::string field;    // e.g. "LineIndex"
  int entry = 0;        // 1-based entry of an array field, 0 for a plain field
  std::string message;  // what is wrong, in plain words
};
std::vector<Problem> Validate(std::span<const uint8_t> block);
// One problem as a line of text: "LineIndex entry 3: offset 64600 lies outside ...".
std::string DescribeProblem(const Problem& problem);

}  // namespace manuscript
