/*
 * Collects the parts of a book through chained setters and lays them out as one raw block. The
 * setters mostly just store values, but a line is checked against the remaining text room as it is
 * added, because its start offset is fixed at that moment. Build fills the block with filler,
 * copies the text to its front, writes the tables behind it and applies the pokes last, so a poke
 * can override anything, counts included. Mistakes in a test are reported as non-fatal failures
 * and the offending data is cut or left out, so that a block still comes back.
 */
#include "support/book_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "manuscript/layout.h"

namespace support {

namespace layout = manuscript::layout;

namespace {

// Writes a length byte and the characters of a string field; the rest of its
// room keeps the table filler.
void PutString(std::vector<uint8_t>& block, size_t table_offset, std::string_view s, size_t room) {
  // Cutting the string after reporting it keeps the neighbouring fields intact. The room does not
  // include the length byte, so a field takes up to room + 1 bytes.
  if (s.size() > room) {
    ADD_FAILURE() << "BookBuilder: \"" << s << "\" is longer than its room of " << room;
    s = s.substr(0, room);
  }
  uint8_t* field = block.data() + layout::kTablesOffset + table_offset;
  field[0] = static_cast<uint8_t>(s.size());
  std::copy(s.begin(), s.end(), field + 1);
}

// Low byte first: 300 (0x012C) is stored as 2C 01. The offset counts from the start of the tables,
// not of the block.
void PutWord(std::vector<uint8_t>& block, size_t table_offset, uint16_t value) {
  block[layout::kTablesOffset + table_offset] = static_cast<uint8_t>(value & 0xFF);
  block[layout::kTablesOffset + table_offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutByte(std::vector<uint8_t>& block, size_t table_offset, uint8_t value) {
  block[layout::kTablesOffset + table_offset] = value;
}

}  // namespace

BookBuilder& BookBuilder::Title(std::string_view title) {
  title_ = title;
  return *this;
}

BookBuilder& BookBuilder::MenuTitle(std::string_view title) {
  menu_titles_.emplace_back(title);
  return *this;
}

BookBuilder& BookBuilder::MenuStyle(uint8_t style) {
  menu_style_ = style;
  return *this;
}

BookBuilder& BookBuilder::Colours(uint8_t scheme) {
  colours_ = scheme;
  return *this;
}

BookBuilder& BookBuilder::Margin(uint8_t columns) {
  margin_ = columns;
  return *this;
}

BookBuilder& BookBuilder::Output(uint8_t permission) {
  output_ = permission;
  return *this;
}

BookBuilder& BookBuilder::Info(std::string_view line) {
  info_.emplace_back(line);
  return *this;
}

BookBuilder& BookBuilder::DictionaryUsed(uint8_t used) {
  dictionary_used_ = used;
  return *this;
}

BookBuilder& BookBuilder::Line(std::string_view stored) {
  // The extra 1 is the line end. A refused line changes neither text_ nor line_starts_, so the two
  // stay in step.
  if (text_.size() + stored.size() + 1 > layout::kTextSize ||
      line_starts_.size() >= layout::kLineMax) {
    ADD_FAILURE() << "BookBuilder: line " << line_starts_.size() + 1 << " does not fit the text";
    return *this;
  }
  // The start must be taken before the text grows: after "abc" at 0, the next line starts at 4,
  // past the three characters and the line end.
  line_starts_.push_back(static_cast<uint16_t>(text_.size()));
  text_.append(stored);
  text_.push_back(static_cast<char>(layout::kLineEnd));
  return *this;
}

BookBuilder& BookBuilder::Lines(int count, std::string_view stored) {
  for (int i = 0; i < count; ++i) Line(stored);
  return *this;
}

BookBuilder& BookBuilder::Section(std::string_view name, uint16_t first_line) {
  sections_.emplace_back(std::string(name), first_line);
  return *this;
}

// The offset is checked in Build, not here.
BookBuilder& BookBuilder::Poke(size_t block_offset, uint8_t value) {
  pokes_.emplace_back(block_offset, value);
  return *this;
}

BookBuilder& BookBuilder::PokeTable(size_t table_offset, uint8_t value) {
  return Poke(layout::kTablesOffset + table_offset, value);
}

// Queued as two single-byte pokes, low byte first, so a later Poke can still change one half.
BookBuilder& BookBuilder::PokeTableWord(size_t table_offset, uint16_t value) {
  Poke(layout::kTablesOffset + table_offset, static_cast<uint8_t>(value & 0xFF));
  return Poke(layout::kTablesOffset + table_offset + 1, static_cast<uint8_t>(value >> 8));
}

std::vector<uint8_t> BookBuilder::Build() const {
  std::vector<uint8_t> block(layout::kBlockSize, layout::kTableFiller);
  // The whole block got the table filler above; the text area is now overwritten with its own, and
  // the stored lines then cover the front of it.
  std::fill_n(block.begin(), layout::kTextSize, layout::kTextFiller);
  std::copy(text_.begin(), text_.end(), block.begin());

  EXPECT_LE(menu_titles_.size(), layout::kMenuTitleMax) << "BookBuilder: too many menu titles";
  EXPECT_LE(sections_.size(), layout::kSectionNameMax) << "BookBuilder: too many sections";
  EXPECT_LE(info_.size(), layout::kInfoLineMax) << "BookBuilder: too many info lines";
  // The expectations above only report an excess. The clamped counts are what keep the loops below
  // inside their arrays, and they are also the counts written to the block.
  const size_t menu_titles = std::min(menu_titles_.size(), layout::kMenuTitleMax);
  const size_t sections = std::min(sections_.size(), layout::kSectionNameMax);
  const size_t info = std::min(info_.size(), layout::kInfoLineMax);
  const auto lines = static_cast<uint16_t>(line_starts_.size());

  PutByte(block, 0, 1);
  PutByte(block, layout::kLeftMargin, margin_);
  PutByte(block, layout::kColourScheme, colours_);
  PutString(block, layout::kRunningTitle, title_, layout::kTitleRoom);
  PutByte(block, layout::kMenuTitleCount, static_cast<uint8_t>(menu_titles));
  // The layout functions number entries from 1 and the vectors from 0, hence the k - 1 here and in
  // the loops below.
  for (size_t k = 1; k <= menu_titles; ++k)
    PutString(block, layout::MenuTitleAt(k), menu_titles_[k - 1], layout::kMenuTitleRoom);
  PutByte(block, layout::kMenuStyle, menu_style_);
  PutByte(block, layout::kSectionNameCount, static_cast<uint8_t>(sections));
  PutByte(block, layout::kSectionCount, static_cast<uint8_t>(sections));
  for (size_t i = 1; i <= sections; ++i) {
    PutString(block, layout::SectionNameAt(i), sections_[i - 1].first, layout::kSectionNameRoom);
    PutWord(block, layout::SectionTableAt(i), sections_[i - 1].second);
  }
  PutWord(block, layout::kUnusedWords, lines);
  // Word 0 was just set to the line count; this clears words 1 to 6, at byte offsets 2 to 12 from
  // it.
  for (size_t w = 1; w < 7; ++w) PutWord(block, layout::kUnusedWords + 2 * w, 0);
  PutWord(block, layout::kLineCount, lines);
  for (size_t k = 1; k <= lines; ++k) PutWord(block, layout::LineIndexAt(k), line_starts_[k - 1]);
  PutByte(block, layout::kDictionaryUsed, dictionary_used_);
  PutByte(block, layout::kInfoLineCount, static_cast<uint8_t>(info));
  for (size_t i = 1; i <= info; ++i)
    PutString(block, layout::InfoLineAt(i), info_[i - 1], layout::kInfoLineRoom);
  PutByte(block, layout::kOutputPermission, output_);

  // Must stay after every table write, or the layout would undo the pokes. When two hit the same
  // offset, the later one wins.
  for (const auto& [offset, value] : pokes_) {
    if (offset < block.size()) {
      block[offset] = value;
    } else {
      ADD_FAILURE() << "BookBuilder: poke at " << offset << " lies outside the block";
    }
  }
  return block;
}

}  // namespace support
