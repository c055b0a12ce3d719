/*
 * Answers questions about an opened book: its counts, titles, names, permissions and the section
 * around a given line. Open settles which block is used and copies the colour scheme, menu style
 * and section names into the struct; later reads of those three come from the struct, while the
 * other fields are decoded from the block at each call. Stored counts are cut to their table's
 * room, and indexes are checked against that room, not against the count. CurrentSectionRange and
 * CurrentSectionName both find their section with SectionOf, from the page's top line.
 */
#include "manuscript/manuscript.h"

#include <algorithm>
#include <vector>

#include "manuscript/block_reader.h"

namespace manuscript {

using internal::TableByte;
using internal::TableString;
using internal::TableWord;

namespace {

// The book shown in place of a block of the wrong size: one empty line, no
// sections, titles or information lines.
std::span<const uint8_t> EmptyBook() {
  // Static because Open keeps only a span: the bytes must outlive every Manuscript that refers to
  // them.
  static const std::vector<uint8_t> block = [] {
    std::vector<uint8_t> b(layout::kBlockSize, 0);
    b[0] = layout::kLineEnd;
    b[layout::kTablesOffset + layout::kLineCount] = 1;
    b[layout::kTablesOffset + layout::kDictionaryUsed] = 1;
    return b;
  }();
  return block;
}

// Gives SectionName something lasting to refer to when the index is out of range, as it returns a
// reference.
const std::string& NoName() {
  static const std::string empty;
  return empty;
}

// The section that holds the top line among the first `count` entries of the
// section table: the first whose successor starts after the top line, else
// the last.
int SectionOf(const Manuscript& m, int count, uint16_t top_line) {
  for (int i = 1; i < count; ++i) {
    if (SectionStart(m, i + 1) > top_line) return i;
  }
  return count;
}

}  // namespace

// The block is not copied, so the caller must keep its bytes alive as long as the Manuscript is
// used.
Manuscript Open(std::span<const uint8_t> block) {
  Manuscript m;
  m.block = block.size() == layout::kBlockSize ? block : EmptyBook();
  m.colour_scheme = TableByte(m.block, layout::kColourScheme);
  m.menu_style = TableByte(m.block, layout::kMenuStyle);
  // Fills all the name slots, whatever SectionNameCount says.
  for (size_t i = 1; i <= layout::kSectionNameMax; ++i) {
    m.section_names[i - 1] =
        TableString(m.block, layout::SectionNameAt(i), layout::kSectionNameRoom);
  }
  return m;
}

uint8_t LeftMargin(const Manuscript& m) {
  return TableByte(m.block, layout::kLeftMargin);
}
uint8_t& ColourScheme(Manuscript& m) {
  return m.colour_scheme;
}
uint8_t ColourScheme(const Manuscript& m) {
  return m.colour_scheme;
}

std::string RunningTitle(const Manuscript& m) {
  return TableString(m.block, layout::kRunningTitle, layout::kTitleRoom);
}

uint8_t MenuTitleCount(const Manuscript& m) {
  return std::min<uint8_t>(TableByte(m.block, layout::kMenuTitleCount), layout::kMenuTitleMax);
}

std::string MenuTitle(const Manuscript& m, int k) {
  if (k < 1 || k > static_cast<int>(layout::kMenuTitleMax)) return {};
  return TableString(m.block, layout::MenuTitleAt(k), layout::kMenuTitleRoom);
}

uint8_t& MenuStyle(Manuscript& m) {
  return m.menu_style;
}
uint8_t MenuStyle(const Manuscript& m) {
  return m.menu_style;
}

uint8_t SectionNameCount(const Manuscript& m) {
  return std::min<uint8_t>(TableByte(m.block, layout::kSectionNameCount), layout::kSectionNameMax);
}

const std::string& SectionName(const Manuscript& m, int i) {
  if (i < 1 || i > static_cast<int>(layout::kSectionNameMax)) return NoName();
  return m.section_names[i - 1];
}

// Changes the copy in memory only; the block keeps the stored name. References obtained from
// SectionName see the new text.
void SetSectionName(Manuscript& m, int i, std::string name) {
  if (i < 1 || i > static_cast<int>(layout::kSectionNameMax)) return;
  if (name.size() > layout::kSectionNameRoom) name.resize(layout::kSectionNameRoom);
  m.section_names[i - 1] = std::move(name);
}

uint16_t LineCount(const Manuscript& m) {
  return std::min<uint16_t>(TableWord(m.block, layout::kLineCount), layout::kLineMax);
}

uint8_t SectionCount(const Manuscript& m) {
  return std::min<uint8_t>(TableByte(m.block, layout::kSectionCount), layout::kSectionTableMax);
}

// Returns the stored line unclamped, so it can be 0 or past LineCount; callers have to limit it
// themselves.
uint16_t SectionStart(const Manuscript& m, int i) {
  if (i < 1 || i > static_cast<int>(layout::kSectionTableMax)) return 0;
  return TableWord(m.block, layout::SectionTableAt(i));
}

bool DictionaryUsed(const Manuscript& m) {
  return TableByte(m.block, layout::kDictionaryUsed) != 0;
}

uint8_t InfoLineCount(const Manuscript& m) {
  return std::min<uint8_t>(TableByte(m.block, layout::kInfoLineCount), layout::kInfoLineMax);
}

std::string InfoLine(const Manuscript& m, int i) {
  if (i < 1 || i > static_cast<int>(layout::kInfoLineMax)) return {};
  return TableString(m.block, layout::InfoLineAt(i), layout::kInfoLineRoom);
}

uint8_t OutputPermission(const Manuscript& m) {
  return TableByte(m.block, layout::kOutputPermission);
}

bool AllowsPrinting(const Manuscript& m) {
  const uint8_t permission = OutputPermission(m);
  return permission == 1 || permission == 3;
}

bool AllowsFileOutput(const Manuscript& m) {
  const uint8_t permission = OutputPermission(m);
  return permission == 2 || permission == 3;
}

std::string MarginTextOf(const Manuscript& m) {
  constexpr size_t kRowWidth = 80;
  return std::string(std::min<size_t>(LeftMargin(m), kRowWidth), ' ');
}

LineRange CurrentSectionRange(const Manuscript& m, uint16_t top_line) {
  const int lines = LineCount(m);
  const int count = SectionCount(m);
  if (count == 0) return {1, static_cast<uint16_t>(lines)};
  const int i = SectionOf(m, count, top_line);
  // Entries outside 1..LineCount only occur in a damaged image: the range
  // then starts at line 1 at the earliest and ends at LineCount at the
  // latest, so that callers walking it stay inside the book.
  const int first = std::max<int>(SectionStart(m, i), 1);
  // SectionOf returns an i below count only if the next start is greater than the top line, so
  // that start is at least 1 and the subtraction cannot go negative.
  const int last = i < count ? std::min(SectionStart(m, i + 1) - 1, lines) : lines;
  return {static_cast<uint16_t>(first), static_cast<uint16_t>(last)};
}

// Searches only as many section entries as there are names: with five sections and three names, a
// line in section 5 gets name 3. The text may carry trailing blanks once the menu has padded the
// names.
std::string CurrentSectionName(const Manuscript& m, uint16_t top_line) {
  const int count = SectionNameCount(m);
  if (count == 0) return {};
  return SectionName(m, SectionOf(m, count, top_line));
}

}  // namespace manuscript
