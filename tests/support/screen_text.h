// Short text renderings of a cell grid for golden comparisons in tests.
//
//   EXPECT_EQ(support::RowText(s.mem, 1, 1, 12), "\xC9\xCD\xCD title   ");
//   EXPECT_EQ(support::RowAttrs(s.mem, 25, 1, 4), "1F1F1F07");
//   EXPECT_EQ(support::AttrRuns(s.mem, 2), "07*5 1E*10 07*65");
//
// Characters are the grid's own code page 437 bytes; columns are 1-based and
// inclusive, and columns outside 1..80 are left out.
#pragma once

#include <string>

#include "platform/screen_memory.h"

namespace support {

// The characters of row `row`, columns from..to.
std::string RowText(const platform::ScreenMemory& mem, int row, int from = 1,
                    int to = platform::kColumns);
// RowText without the blanks at its right end.
std::string RowTextTrimmed(const platform::ScreenMemory& mem, int row);
// Rows first..last, each trimmed at the right, joined with "\n".
std::string ScreenText(const platform::ScreenMemory& mem, int first, int last);
// The attributes of row `row`, columns from..to, two upper-case hex digits a cell.
std::string RowAttrs(const platform::ScreenMemory& mem, int row, int from = 1,
                     int to = platform::kColumns);
// The attributes of a whole row as runs: "07*5 1E*10 07*65".
std::string AttrRuns(const platform::ScreenMemory& mem, int row);

}  // namespace support
