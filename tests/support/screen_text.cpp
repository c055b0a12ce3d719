/*
 * Turns rows of the cell grid into strings that a test can compare, either as characters or as
 * attributes in hex. Trimmed rows and whole screens are built on RowText, so they share its
 * clipping of columns; rows are passed on unchecked.
 */
#include "support/screen_text.h"

#include <algorithm>
#include <cstdio>

namespace support {
namespace {

std::string Hex(uint8_t value) {
  // Two digits and the terminating zero.
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", value);
  return digits;
}

}  // namespace

std::string RowText(const platform::ScreenMemory& mem, int row, int from, int to) {
  std::string text;
  for (int column = std::max(from, 1); column <= std::min(to, platform::kColumns); ++column) {
    text += static_cast<char>(mem.At(column, row).ch);
  }
  return text;
}

std::string RowTextTrimmed(const platform::ScreenMemory& mem, int row) {
  std::string text = RowText(mem, row);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole string is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenText(const platform::ScreenMemory& mem, int first, int last) {
  std::string text;
  for (int row = first; row <= last; ++row) {
    if (row > first) text += '\n';
    text += RowTextTrimmed(mem, row);
  }
  return text;
}

std::string RowAttrs(const platform::ScreenMemory& mem, int row, int from, int to) {
  std::string text;
  for (int column = std::max(from, 1); column <= std::min(to, platform::kColumns); ++column) {
    text += Hex(mem.At(column, row).attr);
  }
  return text;
}

std::string AttrRuns(const platform::ScreenMemory& mem, int row) {
  std::string text;
  int column = 1;
  while (column <= platform::kColumns) {
    const uint8_t attr = mem.At(column, row).attr;
    // Both ends are inclusive, hence the + 1 in the length: a run from column 6 to 15 is written
    // as 10.
    int end = column;
    while (end < platform::kColumns && mem.At(end + 1, row).attr == attr) ++end;
    if (!text.empty()) text += ' ';
    text += Hex(attr) + "*" + std::to_string(end - column + 1);
    column = end + 1;
  }
  return text;
}

}  // namespace support
