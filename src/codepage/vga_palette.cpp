/*
 * Turns a PC colour number into its RGB value by table lookup.
 */
#include "codepage/vga_palette.h"

#include <array>
#include <cstddef>

namespace codepage {

Rgb VgaColour(int pc_colour) {
  static constexpr std::array<Rgb, 16> kVga = {{
      {0, 0, 0},
      {0, 0, 170},
      {0, 170, 0},
      {0, 170, 170},
      {170, 0, 0},
      {170, 0, 170},
      {170, 85, 0},
      {170, 170, 170},
      {85, 85, 85},
      {85, 85, 255},
      {85, 255, 85},
      {85, 255, 255},
      {255, 85, 85},
      {255, 85, 255},
      {255, 255, 85},
      {255, 255, 255},
  }};
  // The mask keeps the index within the table for every int: 0x1E gives entry 14, {255, 255, 85}.
  return kVga[static_cast<size_t>(pc_colour & 15)];
}

}  // namespace codepage
