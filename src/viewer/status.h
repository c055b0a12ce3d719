// The title line (row 1) and the status line (row ScreenRows).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/viewer.h"

namespace viewer {

// Both lines, then ShowPosition.
void DrawTitleAndStatus(Viewer& v);
// The line number and percentage of the last text row, and the current
// section's name on the title line.
void ShowPosition(Viewer& v);
// text in attr, centred between columns x1 and x2 (the odd spare column to
// the right); text as wide as the span or wider starts at x1.
void WriteCentredAttr(Viewer& v, int x1, int x2, int row, uint8_t attr, std::string_view text);
// value in decimal, right-aligned in width columns (wider when it needs to be).
std::string NumberText(uint16_t value, int width);
// 80 blanks in NormalAttr on the status row.
void ClearStatusLine(Viewer& v);

}  // namespace viewer
