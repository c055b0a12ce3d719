// Text search: F asks for the text and the range and searches from the
// range's start, R searches on from the line after the last match. The scan
// runs forward over the plain text of each line, case folded for a to z, and
// shows the first line that holds the text with the found characters
// highlighted, or reports the miss on the bottom row.
#include "search/find.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "manuscript/line_decoding.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "viewer/dialog.h"
#include "viewer/page.h"
#include "viewer/startup.h"
#include "viewer/status.h"

namespace search {

namespace {

constexpr int kProgressColumn = 13;
constexpr int kLinesAboveMatch = 10;
constexpr uint8_t kMessageColour = 14;  // yellow on black
constexpr std::string_view kScreenOnlyPrefix = "-C-";

// The map that folds the case of a line's plain text as it is decoded.
manuscript::ByteMap FoldMap() {
  manuscript::ByteMap map;
  for (int b = 0; b < 256; ++b) map[b] = screen::UpperChar(static_cast<uint8_t>(b));
  return map;
}

// The position (1-based) of the first key in a folded text, or 0; an empty
// key never matches.
int FindFoldedKey(std::string_view folded, std::string_view key) {
  // Most lines of a book are blank or short: nothing to look at in them.
  if (key.empty() || folded.size() < key.size()) return 0;
  const size_t at = folded.find(key);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

int BottomRow(const viewer::Viewer& v) {
  return v.state.ScreenRows;
}

// The characters at the start of a text line that the page display hides.
int HiddenPrefixLength(std::string_view plain) {
  if (plain.starts_with(kScreenOnlyPrefix)) return static_cast<int>(kScreenOnlyPrefix.size());
  return manuscript::LinkPrefixLength(plain);
}

// Whether kPollMs have passed since last_look; if so, last_look becomes now.
bool TimeToLook(viewer::Viewer& v, int64_t& last_look) {
  const int64_t now = v.os.clock.NowMs();
  if (now - last_look < kPollMs) return false;
  last_look = now;
  return true;
}

// A key waiting is read; true when it is a plain Esc.
bool EscPressed(viewer::Viewer& v) {
  return screen::PollKey(v.screen) == platform::keys::kEsc;
}

void ShowProgress(viewer::Viewer& v, int line, manuscript::LineRange range) {
  const std::optional<uint16_t> percent = ProgressPercent(line, range);
  if (!percent) return;
  screen::WriteAt(v.screen, kProgressColumn, BottomRow(v), v.state.PromptAttr,
                  viewer::NumberText(*percent, 3) + "%");
}

void HighlightMatch(viewer::Viewer& v, const SearchState& st, const ScanResult& match) {
  const int row = match.line - v.state.TopLine + 2;
  const int length = static_cast<int>(st.SearchText.size());
  for (int j = match.position; j < match.position + length; ++j) {
    const int column = ScreenColumnOf(match.plain, j, match.drawing, manuscript::LeftMargin(v.book),
                                      v.state.SideScroll);
    if (column < 1 || column > platform::kColumns) continue;
    const char ch = static_cast<char>(screen::ReadCharAt(v.screen, column, row));
    screen::WriteAt(v.screen, column, row, v.state.HighlightAttr, std::string_view(&ch, 1));
  }
}

// The sideways scroll that shows every shown character of the match: side
// itself when it does; else 0 when the unscrolled page does; else the
// scroll nearest to side that does, or for a match too wide for the screen
// the one that shows its start. A shifted page has the shift mark in column
// 1, and a text line that goes on after the match may have the mark of more
// text in column 80. A match in the hidden prefix keeps side.
int SideScrollShowing(const ScanResult& match, int length, int left_margin, int side) {
  int first = 0;
  int last = 0;
  for (int j = match.position; j < match.position + length; ++j) {
    const int column = ScreenColumnOf(match.plain, j, match.drawing, left_margin, 0);
    if (column == 0) continue;
    if (first == 0) first = column;
    last = column;
  }
  if (first == 0) return side;
  const bool goes_on =
      !match.drawing && match.position + length <= static_cast<int>(match.plain.size());
  const int right = goes_on ? platform::kColumns - 1 : platform::kColumns;
  const auto shows = [&](int scroll) {
    return first - scroll >= (scroll > 0 ? 2 : 1) && last - scroll <= right;
  };
  if (shows(side)) return side;
  if (shows(0)) return 0;
  const int lowest = last - right;
  const int highest = first - 2;
  const int scroll = lowest > highest ? highest : std::clamp(side, lowest, highest);
  return std::clamp(scroll, 0, int{UINT8_MAX});
}

void ShowMatch(viewer::Viewer& v, SearchState& st, const ScanResult& match) {
  st.ResumeLine = static_cast<uint16_t>(match.line + 1);
  v.state.TopLine = static_cast<uint16_t>(std::max(1, match.line - kLinesAboveMatch));
  v.state.SideScroll =
      static_cast<uint8_t>(SideScrollShowing(match, static_cast<int>(st.SearchText.size()),
                                             manuscript::LeftMargin(v.book), v.state.SideScroll));
  viewer::RedrawPage(v);
  HighlightMatch(v, st, match);
}

// The miss stays on the bottom row for a while; keys pressed meanwhile wait
// in the keyboard buffer.
void ReportMiss(viewer::Viewer& v, const SearchState& st, bool repeat) {
  viewer::ClearStatusLine(v);
  screen::WriteCentred(v.screen, 1, platform::kColumns, BottomRow(v), kMessageColour, 0,
                       UnsuccessfulMessage(repeat, st.GlobalSearch));
  screen::Present(v.screen);
  v.os.clock.SleepMs(kUnsuccessfulMs);
}

void Search(viewer::Viewer& v, SearchState& st, int start_line, bool repeat) {
  const ScanResult result = ScanForKey(v, st.SearchKey, start_line);
  if (viewer::RunIsOver(v)) return;
  if (result.outcome == ScanResult::Outcome::kAbandoned) {
    viewer::DrawTitleAndStatus(v);
    viewer::RedrawPage(v);
    return;
  }
  if (result.outcome == ScanResult::Outcome::kFound) {
    ShowMatch(v, st, result);
  } else {
    ReportMiss(v, st, repeat);
  }
  viewer::DrawTitleAndStatus(v);
}

// " <G>lobal or <L>ocal search? " with the last choice as the default, alone
// on the bottom row; false when it was left with Esc.
bool AskRange(viewer::Viewer& v, SearchState& st) {
  const viewer::QuestionScope scope(v);
  const std::string text =
      std::string(" <G>lobal or <L>ocal search? ") + (st.GlobalSearch ? "G " : "L ");
  const uint8_t key = viewer::AskOneKey(
      v, {.text = text, .attr = v.state.PromptAttr, .back = 2, .accepted = "\rGL\x1b"});
  if (key == 'G') st.GlobalSearch = true;
  if (key == 'L') st.GlobalSearch = false;
  return key != platform::keys::kEsc.code;
}

}  // namespace

int FindKeyIn(std::string& text, std::string_view key) {
  if (key.empty() || text.size() < key.size()) return 0;
  for (char& c : text) c = static_cast<char>(screen::UpperChar(static_cast<uint8_t>(c)));
  return FindFoldedKey(text, key);
}

std::optional<uint16_t> ProgressPercent(int line, manuscript::LineRange range) {
  const int done = line - range.first;
  const int size = range.last - range.first + 1;
  if (done < 0 || size <= 0) return std::nullopt;
  // 100 * done / size to the nearest whole number, halves up.
  return static_cast<uint16_t>((200 * done + size) / (2 * size));
}

std::string_view UnsuccessfulMessage(bool repeat, bool global) {
  if (repeat) {
    return global ? "- Repeat (global) search unsuccessful -"
                  : "- Repeat (local) search unsuccessful -";
  }
  return global ? "- Global search unsuccessful -" : "- Local search unsuccessful -";
}

ScanResult ScanForKey(viewer::Viewer& v, std::string_view key, int start_line) {
  const manuscript::LineRange range = v.state.OutputRange;
  viewer::ShowOnBottomRow(v, v.state.PromptAttr, " Searching (    ) ");
  int64_t last_look = v.os.clock.NowMs();
  const manuscript::PlainTextMap folded = manuscript::MakePlainTextMap(FoldMap(), false);
  const manuscript::PlainLineReader lines = manuscript::PlainLinesOf(v.book, folded);
  manuscript::PlainChars text;  // one line's plain text at a time, upper-cased
  for (int line = start_line; line <= range.last; ++line) {
    if (line % kPollEvery == 0 && TimeToLook(v, last_look)) {
      if (EscPressed(v) || viewer::RunIsOver(v)) {
        ScanResult abandoned;
        abandoned.outcome = ScanResult::Outcome::kAbandoned;
        return abandoned;
      }
      ShowProgress(v, line, range);
    }
    const auto n = static_cast<uint16_t>(line);
    manuscript::ReadPlainLine(lines, n, text);
    const int position = FindFoldedKey(text.View(), key);
    if (position > 0) {
      // The highlight needs the line as it is shown, not upper-cased.
      return {ScanResult::Outcome::kFound, n, position, manuscript::LineText(v.book, n, false),
              manuscript::IsDrawing(manuscript::KindOfLine(v.book, n))};
    }
  }
  return {};
}

int ScreenColumnOf(std::string_view plain, int j, bool drawing, int left_margin, int side_scroll) {
  int column = j;
  if (!drawing) {
    const int hidden = HiddenPrefixLength(plain);
    if (j <= hidden) return 0;
    const auto from = plain.begin() + hidden;
    const auto to = plain.begin() + std::min<int>(j - 1, static_cast<int>(plain.size()));
    const int marks = static_cast<int>(std::count(from, to, manuscript::kPageBreakMark));
    column = left_margin + j - hidden - marks;
  }
  column -= side_scroll;
  // With the text shifted, column 1 holds the shift mark.
  const int first_shown = side_scroll > 0 ? 2 : 1;
  return column < first_shown ? 0 : column;
}

void FindText(viewer::Viewer& v, SearchState& st) {
  // The text is looked for as the book holds it, accented letters and box
  // drawing included.
  viewer::PromptAnswer answer = viewer::PromptLine(v, "Text to find: ", st.SearchText,
                                                   {.chars = screen::FieldChars::kBookText});
  if (viewer::RunIsOver(v)) return;
  if (answer.text.size() > kSearchTextMost) answer.text.resize(kSearchTextMost);
  st.SearchText = std::move(answer.text);
  st.EnterRepeats = !answer.Cancelled();
  if (!st.EnterRepeats) {
    viewer::DrawTitleAndStatus(v);
    return;
  }
  st.SearchKey = screen::UpperString(st.SearchText);
  const bool asked = AskRange(v, st);
  if (viewer::RunIsOver(v)) return;
  v.state.OutputRange = st.GlobalSearch ? manuscript::LineRange{1, v.state.LineCount}
                                        : manuscript::CurrentSectionRange(v.book, v.state.TopLine);
  if (!asked) return;
  Search(v, st, v.state.OutputRange.first, false);
}

void RepeatSearch(viewer::Viewer& v, SearchState& st) {
  Search(v, st, st.ResumeLine, true);
}

}  // namespace search
