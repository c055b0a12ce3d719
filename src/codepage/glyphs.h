// How the code page 437 characters of the screen are shown, on a terminal or
// in printed text: as their Unicode glyphs where UTF-8 can be written, else as
// ASCII look-alikes. The characters themselves are codepage/unicode.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace codepage {

// The glyph drawn for a code: the code's character, with 0x00 (which has
// none) drawn as a space, the blank cell the PC showed.
char32_t ShownGlyph(uint8_t code);

// Code page 437 text as the UTF-8 of its glyphs (ShownGlyph: 0x00 as a
// space, so that the text holds no zero byte).
std::string Cp437ToUtf8(std::string_view cp437);

// A printable ASCII character (0x20-0x7E) that looks like the glyph, for
// terminals that cannot show Unicode: box lines as + - |, shades as #.
char Cp437ToAscii(uint8_t code);

}  // namespace codepage
