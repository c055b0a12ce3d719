// The cell grid's block copy: overlapping blocks in either direction, and
// blocks that reach past the grid.
#include "platform/screen_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Cell;
using platform::ScreenMemory;

// A grid of 2 rows whose cells hold 'a', 'b', ... (wrapping after 'z') in
// attribute 0x07 + their index modulo 8.
ScreenMemory Lettered() {
  ScreenMemory grid(2);
  for (int i = 0; i < grid.CellCount(); ++i) {
    grid.Put(i, Cell{static_cast<uint8_t>('a' + i % 26), static_cast<uint8_t>(0x07 + i % 8)});
  }
  return grid;
}

std::string Letters(const ScreenMemory& grid, int from, int count) {
  std::string text;
  for (int i = from; i < from + count; ++i) text += static_cast<char>(grid.Get(i).ch);
  return text;
}

TEST(ScreenMemoryTest, CopyMovesOneBlockAndKeepsTheRest) {
  const struct {
    const char* name;
    int from, to, count;
    int look_at;
    std::string letters;  // the 10 cells from look_at after the copy
  } cases[] = {
      {"forward, overlapping", 0, 2, 6, 0, "ababcdefij"},
      {"backward, overlapping", 2, 0, 6, 0, "cdefghghij"},
      {"apart", 0, 80, 3, 80, "abcfghijkl"},
      {"past the end: cut at the grid", 150, 0, 20, 0, "uvwxyzabcd"},
      {"to past the end: cut at the grid", 0, 155, 20, 150, "uvwxyabcde"},
      {"from outside: nothing", -1, 0, 5, 0, "abcdefghij"},
      {"no cells: nothing", 3, 0, 0, 0, "abcdefghij"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenMemory grid = Lettered();
    grid.Copy(c.from, c.to, c.count);
    EXPECT_EQ(Letters(grid, c.look_at, 10), c.letters);
  }
}

TEST(ScreenMemoryTest, CopyTakesTheAttributesAlong) {
  ScreenMemory grid = Lettered();
  grid.Copy(80, 0, 80);
  for (int i = 0; i < 80; ++i) EXPECT_EQ(grid.Get(i), grid.Get(i + 80)) << i;
}

}  // namespace
