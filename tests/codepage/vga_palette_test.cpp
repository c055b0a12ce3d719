// The sixteen colours of the VGA text screen.
#include "codepage/vga_palette.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace codepage {
namespace {

TEST(VgaPaletteTest, ColoursOfThePcScreen) {
  struct Case {
    int pc_colour;
    Rgb rgb;
  };
  const Case cases[] = {
      {0x0, {0, 0, 0}},        // black
      {0x1, {0, 0, 170}},      // blue
      {0x4, {170, 0, 0}},      // red
      {0x6, {170, 85, 0}},     // brown, not dark yellow
      {0x7, {170, 170, 170}},  // light grey
      {0x8, {85, 85, 85}},     // dark grey
      {0x9, {85, 85, 255}},    // light blue
      {0xE, {255, 255, 85}},   // yellow
      {0xF, {255, 255, 255}},  // white
      {0x1E, {255, 255, 85}},  // only the low four bits count
      {0x70, {0, 0, 0}},       // a background nibble alone is black
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pc_colour);
    EXPECT_EQ(VgaColour(c.pc_colour), c.rgb);
  }
}

TEST(VgaPaletteTest, EveryColourDiffers) {
  std::set<std::tuple<int, int, int>> seen;
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb rgb = VgaColour(colour);
    EXPECT_TRUE(seen.emplace(rgb.r, rgb.g, rgb.b).second) << "colour " << colour;
  }
}

}  // namespace
}  // namespace codepage
