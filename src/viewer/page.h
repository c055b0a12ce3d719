// The page display: stored lines on the text rows 2..ScreenRows-1.
#pragma once

#include <cstdint>

#include "viewer/viewer.h"

namespace viewer {

inline constexpr uint8_t kMoreRightMark = 0xAF;  // "»" in column 80
inline constexpr uint8_t kShiftedMark = 0xAE;    // "«" in column 1

// Line n on screen row r, all 80 columns; a line past LineCount is blank.
void DrawLine(Viewer& v, uint16_t n, int r);
// Every text row, top to bottom, from TopLine on.
void RedrawPage(Viewer& v);
// The terminal changed its size: SetUpVideo (the size notice first, while
// the terminal is too small), then the title and status lines and the page
// drawn again at the same TopLine; nothing more once the run is over.
void FollowResize(Viewer& v);
// Moves the text rows by one (down: row 2 becomes blank; up: the last text
// row does); the blank row is in NormalAttr. Title and status rows stay.
void ScrollRows(Viewer& v, bool down);

}  // namespace viewer
