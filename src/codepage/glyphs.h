// How the code page 437 characters of the screen are shown, on a terminal or
// in printed text: as their Unicode glyphs where UTF-8 can be written, else as
// ASCII look-alikes. The characters themselves are codepage/unicode.h.
#pragma once

#include <cstdint>

namespace codepage {

// The glyph drawn for a code: the code's character, with 0x00 (which has
// none) drawn as a space, the blank cell the PC showed.
char32_t ShownGlyph(uint8_t code);

// A printable ASCII character (0x20-0x7E) that looks like the glyph, for
// terminals that cannot show Unicode: box lines as + - |, shades as #.
char Cp437ToAscii(uint8_t code);

}  // namespace codepage
