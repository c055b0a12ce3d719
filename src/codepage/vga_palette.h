// The sixteen colours of the PC text screen as the VGA showed them. A cell's
// attribute holds two of them: the foreground in bits 0-3, the background in
// bits 4-7; within a colour, blue is 1, green 2, red 4 and bright 8.
#pragma once

#include <array>
#include <cstddef>

namespace codepage {

// A colour in red, green and blue, each 0-255.
struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A PC colour (0-15; higher bits are ignored) as the VGA showed it; also
// when the program is compiled, for tables worked out from it.
constexpr Rgb VgaColour(int pc_colour) {
  constexpr std::array<Rgb, 16> kVga = {{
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
  return kVga[static_cast<size_t>(pc_colour & 15)];
}

}  // namespace codepage
