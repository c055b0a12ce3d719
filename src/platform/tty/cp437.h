// Code page 437, the character set of the PC text screen, and how its
// characters are shown on a terminal: as Unicode glyphs where the terminal
// speaks UTF-8, else as ASCII look-alikes.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::tty {

// The glyph the PC showed for a code: 0x01-0x1F and 0x7F as their graphic
// symbols (☺ ↑ ⌂ ...), 0x80-0xFF as letters, box, shade and Greek glyphs.
// 0x00 shows as a space, 0xFF as a no-break space.
char32_t Cp437ToUnicode(uint8_t code);

// A printable ASCII character (0x20-0x7E) that looks like the glyph, for
// terminals that cannot show Unicode: box lines as + - |, shades as #.
char Cp437ToAscii(uint8_t code);

// The code whose glyph is this character (what a typed character was on the
// PC keyboard), or nothing when code page 437 has no such glyph. Control
// characters 0x00-0x1F and 0x7F stand for themselves.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

}  // namespace platform::tty
