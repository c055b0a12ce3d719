/*
 * Draws the two bars around the text page. DrawTitleAndStatus writes both lines with a blank field
 * for the position, and ShowPosition then writes the numbers and the section name over them, so it
 * must come second. After a move in the book ShowPosition can be called alone. Everything is taken
 * from the book and from TopLine, ScreenRows, LineCount and BarAttr; nothing is kept here.
 */
#include "viewer/status.h"

#include <algorithm>

#include "screen/writer.h"

namespace viewer {
namespace {

// 64 columns of title and 16 of key hints make up the 80 of the row; PaddedTo does not cut a
// longer title.
constexpr size_t kTitleWidth = 64;
// Room for both permissions, 9 + 10 characters. Padding a missing one keeps the status line at
// exactly 80, so that it starts in column 1 and the position field stays in place.
constexpr size_t kPermissionWidth = 19;
constexpr uint8_t kUpArrow = 0x18;
constexpr uint8_t kDownArrow = 0x19;
constexpr uint8_t kSectionSign = 0x15;

std::string PaddedTo(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

std::string TitleLine(const Viewer& v) {
  const bool sections = manuscript::SectionNameCount(v.book) != 0;
  return PaddedTo(manuscript::RunningTitle(v.book), kTitleWidth) +
         (sections ? " <I>nfo, <M>enu " : "         <I>nfo ");
}

std::string PermissionText(const manuscript::Manuscript& book) {
  return std::string(manuscript::AllowsPrinting(book) ? "<P>rint, " : "") +
         (manuscript::AllowsFileOutput(book) ? "<T>o file," : "");
}

std::string StatusLine(const Viewer& v) {
  std::string line = " L: " + std::string(10, ' ');
  line += {static_cast<char>(kUpArrow), '/', static_cast<char>(kDownArrow)};
  line += ", PgUp/Dn,Hm,End, <F>ind, <R>epeat, ";
  line += PaddedTo(PermissionText(v.book), kPermissionWidth);
  line += " <Q>uit ";
  return line;
}

// The percentage of the book up to line `last`, halves rounded away from zero,
// in whole numbers so that an exact half stays exact (23 of 40 lines is 57.5,
// so 58). A book without lines counts as read to the end.
uint16_t Percent(uint16_t last, uint16_t line_count) {
  if (line_count == 0) return 100;
  const uint32_t twice = uint32_t{last} * 200;
  // Adding line_count, half the divisor, does the rounding: 23 of 40 gives (4600 + 40) / 80 = 58.
  return static_cast<uint16_t>((twice + line_count) / (2 * uint32_t{line_count}));
}

}  // namespace

void DrawTitleAndStatus(Viewer& v) {
  screen::WriteAt(v.screen, 1, 1, v.state.BarAttr, TitleLine(v));
  WriteCentredAttr(v, 1, platform::kColumns, v.state.ScreenRows, v.state.BarAttr, StatusLine(v));
  ShowPosition(v);
}

void ShowPosition(Viewer& v) {
  const ViewerState& st = v.state;
  const int bottom = st.TopLine + st.ScreenRows - 3;
  const auto last = static_cast<uint16_t>(std::min<int>(bottom, st.LineCount));
  screen::WriteAt(v.screen, 4, st.ScreenRows, st.BarAttr,
                  NumberText(last, 5) + NumberText(Percent(last, st.LineCount), 4) + "%");
  if (manuscript::SectionNameCount(v.book) != 0) {
    // The braces make a string of these two characters; parentheses would take the first as a
    // repeat count.
    std::string name{static_cast<char>(kSectionSign), '-'};
    name += manuscript::CurrentSectionName(v.book, st.TopLine);
    WriteCentredAttr(v, 23, 64, 1, st.BarAttr, name);
  }
}

void WriteCentredAttr(Viewer& v, int x1, int x2, int row, uint8_t attr, std::string_view text) {
  screen::WriteAt(v.screen, screen::CentredColumn(x1, x2, text.size()), row, attr, text);
}

std::string NumberText(uint16_t value, int width) {
  std::string digits = std::to_string(value);
  const int pad = width - static_cast<int>(digits.size());
  return pad > 0 ? std::string(static_cast<size_t>(pad), ' ') + digits : digits;
}

void ClearStatusLine(Viewer& v) {
  screen::WriteAt(v.screen, 1, v.state.ScreenRows, v.state.NormalAttr,
                  std::string(platform::kColumns, ' '));
}

}  // namespace viewer
