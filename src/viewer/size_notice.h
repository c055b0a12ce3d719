// Too small a terminal: the viewer draws its 80-column screens only on a
// terminal that shows them whole, and says so in the middle of any other
// until the terminal grows or the reader quits.
#pragma once

#include <string>
#include <vector>

#include "viewer/viewer.h"

namespace viewer {

// The lines of the notice for a terminal of columns x rows that should have
// 80 columns and rows_needed rows, each at most `columns` characters wide
// (words wrapped, a word wider than that cut) and no more lines than rows:
// what is missing, then how to go on (left out where the rows run short).
std::vector<std::string> SizeNoticeLines(int columns, int rows, int rows_needed);

// The terminal has 80 columns or more and RowsNeeded rows or more.
bool TerminalHasRoom(Viewer& v);

// While the terminal is narrower than 80 columns or has fewer rows than
// RowsNeeded: the grid takes the terminal's height, the notice stands centred
// in what the terminal shows, and keys are read until a resize makes room
// (then it returns for the caller to draw as usual), Q (Shutdown) or a quit
// signal. At once when the terminal is large enough.
void WaitForRoom(Viewer& v);

}  // namespace viewer
