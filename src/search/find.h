// The text search's pieces: finding the key in a line's plain text, the scan
// over a range of lines with its progress and Esc poll, and where a match
// stands on screen, and the F and R commands that put them together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "manuscript/manuscript.h"
#include "search/search_state.h"
#include "viewer/viewer.h"

namespace search {

// F: asks for the text and the range, then searches.
void FindText(viewer::Viewer& v, SearchState& st);
// R (and Enter right after a search): searches on from ResumeLine.
void RepeatSearch(viewer::Viewer& v, SearchState& st);

inline constexpr size_t kSearchTextMost = 80;
// The scan looks at the clock on every line whose number is a multiple of
// kPollEvery, and at the keyboard there once kPollMs have passed since the
// scan began or since its last look at the keyboard: a short scan makes no
// system call for keys, a long one still answers Esc at once.
inline constexpr int kPollEvery = 80;
inline constexpr int kPollMs = 20;
inline constexpr int kUnsuccessfulMs = 1500;  // how long a miss is reported

// Upper-cases a..z of text in place and gives the position (1-based) of the
// first occurrence of key in it, or 0. key is upper-cased already; an empty
// key never matches. A text shorter than key (or any text, for an empty
// key) is left as it is.
int FindKeyIn(std::string& text, std::string_view key);

// The progress shown at `line` of a scan over range, in whole per cent
// (halves rounded up); nothing for a range that gives no sensible figure.
std::optional<uint16_t> ProgressPercent(int line, manuscript::LineRange range);

// One of the four "unsuccessful" messages.
std::string_view UnsuccessfulMessage(bool repeat, bool global);

// Where the scan stopped.
struct ScanResult {
  enum class Outcome { kFound, kNotFound, kAbandoned } outcome = Outcome::kNotFound;
  uint16_t line = 0;     // the line of the match
  int position = 0;      // 1-based position of the match in the plain text
  std::string plain;     // the line's plain text, emphasis codes dropped
  bool drawing = false;  // the line is a drawing line
};

// Looks for key (SearchKey) from start_line to the last line of OutputRange, with
// " Searching (    ) " on the bottom row, the percentage in it and a look at
// the keyboard as kPollEvery and kPollMs say (a plain Esc there abandons the
// scan).
ScanResult ScanForKey(viewer::Viewer& v, std::string_view key, int start_line);

// The screen column of character j (1-based) of a line's plain text, as the
// page display puts it with the margin, the hidden prefix ("-C-" or an
// execute link up to its "]"), the page break marks that take no column and
// the sideways scroll; 0 for a character that is hidden.
int ScreenColumnOf(std::string_view plain, int j, bool drawing, int left_margin, int side_scroll);

}  // namespace search
