/*
 * Holds the viewer back while the terminal is narrower or lower than the book's screens need.
 * WaitForRoom measures the terminal, has the notice drawn for that size, reads a key and measures
 * again, so the text is wrapped and centred afresh on each pass. SizeNoticeLines only builds text
 * and touches no screen. Q goes through Shutdown, and the loop then ends by the same RunIsOver
 * test that a quit signal meets.
 */
#include "viewer/size_notice.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "screen/keys.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "viewer/startup.h"

namespace viewer {
namespace {

constexpr std::string_view kHowToGoOn = "Enlarge the terminal, or press Q to quit.";

// Names only what falls short: with 20 rows needed, 100 columns by 10 rows tells of the rows
// alone, 60 by 30 of the columns alone.
std::string WhatIsMissing(int columns, int rows, int rows_needed) {
  const std::string needs = "This book needs a terminal of at least ";
  const std::string wide = std::to_string(platform::kColumns) + " columns";
  const std::string tall = std::to_string(rows_needed) + " rows";
  if (columns >= platform::kColumns) {
    return needs + tall + "; this one has " + std::to_string(rows) + ".";
  }
  if (rows >= rows_needed) {
    return needs + wide + "; this one has " + std::to_string(columns) + ".";
  }
  return needs + wide + " and " + tall + "; this one has " + std::to_string(columns) +
         " columns and " + std::to_string(rows) + " rows.";
}

// Words wrapped onto lines of at most width characters.
std::vector<std::string> Wrap(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width)
      lines.push_back(std::exchange(line, ""));
    // width must be at least 1, or the word would never get shorter; SizeNoticeLines clamps it.
    // The last piece is never empty and starts the next line.
    while (line.empty() && word.size() > width) {
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void ShowSizeNotice(Viewer& v, int columns, int rows) {
  screen::Screen& s = v.screen;
  const int shown_rows = std::clamp(rows, 1, kMaxScreenRows);
  const int shown_columns = std::clamp(columns, 1, platform::kColumns);
  screen::ResizeScreen(s, shown_rows);
  screen::FillArea(s, 1, 1, platform::kColumns, shown_rows, 7, 0, ' ');
  screen::CursorOff(s);
  const std::vector<std::string> lines = SizeNoticeLines(columns, rows, v.state.RowsNeeded);
  // 4 lines on 10 rows start at (10 - 4) / 2 + 1 = 4 and fill rows 4 to 7.
  const int top = (shown_rows - static_cast<int>(lines.size())) / 2 + 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int column = (shown_columns - static_cast<int>(lines[i].size())) / 2 + 1;
    screen::WriteAt(s, column, top + static_cast<int>(i), 0x07, lines[i]);
  }
}

}  // namespace

std::vector<std::string> SizeNoticeLines(int columns, int rows, int rows_needed) {
  const size_t width = static_cast<size_t>(std::clamp(columns, 1, platform::kColumns));
  const size_t room = static_cast<size_t>(std::max(rows, 1));
  std::vector<std::string> lines = Wrap(WhatIsMissing(columns, rows, rows_needed), width);
  const std::vector<std::string> more = Wrap(kHowToGoOn, width);
  // The blank line is given up first, then the advice as a whole, then the end of the first text.
  // At 40 columns with 20 rows needed the texts take 3 and 2 lines: 6 rows show everything, 5 lose
  // the blank line, 4 show only the first text.
  if (lines.size() + 1 + more.size() <= room) lines.emplace_back();
  if (lines.size() + more.size() <= room) lines.insert(lines.end(), more.begin(), more.end());
  if (lines.size() > room) lines.resize(room);
  return lines;
}

bool TerminalHasRoom(Viewer& v) {
  return screen::TerminalColumns(v.screen) >= platform::kColumns &&
         screen::TerminalRows(v.screen) >= v.state.RowsNeeded;
}

void WaitForRoom(Viewer& v) {
  screen::Screen& s = v.screen;
  while (!RunIsOver(v) && !TerminalHasRoom(v)) {
    ShowSizeNotice(v, screen::TerminalColumns(s), screen::TerminalRows(s));
    // The notice just drawn answers the resize noted so far.
    s.resize_pending = false;
    const std::optional<platform::Key> key = screen::GetKeyUnlessResized(s);
    if (key && screen::UpperKey(*key) == platform::keys::Char('Q')) Shutdown(v);
  }
}

}  // namespace viewer
