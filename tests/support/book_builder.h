// BookBuilder: makes raw 101,458-byte manuscript blocks for tests.
//
//   support::BookBuilder b;
//   b.Title("T").Margin(5).Line("abc").Line(std::string("\x06" "Bold" "\x05"))
//       .Section("Intro", 1).Info("first info line").Output(3);
//   std::vector<uint8_t> block = b.Build();
//
// Lines are given as stored bytes, exactly as they lie in the text (no
// compression is done; dictionary codes, markers and emphasis codes are
// written by the test); Build adds the 0x0D after each. Sections set both the
// section name and the section table entry, so both counts stay equal.
//
// Unset fields are 0 (DictionaryUsed 1); a book with no lines has LineCount 0.
//
// Build fills the bytes the viewer never reads the way makebook does: spaces
// after the last line of the text, 0x49 in the tables (string rooms after
// their characters, array entries past their counts), byte 0 = 1, the seven
// words at 0x0998 (LineCount, then zeros) and DictionaryUsed = 1.
//
// To make a broken image, poke bytes after the layout is written (Poke,
// PokeTable, PokeTableWord; applied by Build in the order given), or change
// the returned vector directly. Strings longer than their room and more lines
// than the text holds are test mistakes and fail the running test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

class BookBuilder {
 public:
  BookBuilder& Title(std::string_view title);      // RunningTitle, at most 30
  BookBuilder& MenuTitle(std::string_view title);  // appends one, at most 3
  BookBuilder& MenuStyle(uint8_t style);
  BookBuilder& Colours(uint8_t scheme);                              // ColourScheme
  BookBuilder& Margin(uint8_t columns);                              // LeftMargin
  BookBuilder& Output(uint8_t permission);                           // OutputPermission
  BookBuilder& Info(std::string_view line);                          // appends one, at most 10
  BookBuilder& DictionaryUsed(uint8_t used);                         // default 1
  BookBuilder& Line(std::string_view stored);                        // appends one stored line
  BookBuilder& Lines(int count, std::string_view stored);            // count copies of one line
  BookBuilder& Section(std::string_view name, uint16_t first_line);  // appends one

  // Overwrites bytes once the layout is written: a block offset, or an offset
  // into the table record (layout::kLeftMargin, layout::LineIndexAt(3), ...).
  BookBuilder& Poke(size_t block_offset, uint8_t value);
  BookBuilder& PokeTable(size_t table_offset, uint8_t value);
  BookBuilder& PokeTableWord(size_t table_offset, uint16_t value);  // little-endian

  // Number of lines so far, and the text offset where line k (1-based) starts.
  int LineCount() const { return static_cast<int>(line_starts_.size()); }
  uint16_t LineStartOf(int k) const { return line_starts_.at(static_cast<size_t>(k - 1)); }

  std::vector<uint8_t> Build() const;

 private:
  std::string title_;
  std::vector<std::string> menu_titles_;
  uint8_t menu_style_ = 0;
  uint8_t colours_ = 0;
  uint8_t margin_ = 0;
  uint8_t output_ = 0;
  uint8_t dictionary_used_ = 1;
  std::vector<std::string> info_;
  std::string text_;
  std::vector<uint16_t> line_starts_;
  std::vector<std::pair<std::string, uint16_t>> sections_;
  std::vector<std::pair<size_t, uint8_t>> pokes_;
};

}  // namespace support
