// Code page 437, the character set of the PC text screen: the character each
// of the 256 codes stands for, and back. The book and the screen hold these
// codes; the book source and the terminal speak Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace codepage {

// The character of a code: 0x01-0x1F and 0x7F are the PC's graphic glyphs
// (☺ ↑ ⌂ ...), 0x20-0x7E ASCII, 0x80-0xFF the accented letters, box drawing,
// shades and Greek letters, 0xFF the no-break space. 0x00 has no glyph of its
// own and stays U+0000, so that every code has a character no other code has.
char32_t Cp437ToUnicode(uint8_t code);

// The code of a character, when code page 437 has it: ASCII, the control
// characters U+0000-U+001F and U+007F included, is its own code; every other
// character is the code whose glyph it is (U+263A ☺ is 0x01, U+00E9 é 0x82).
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

// ch in UTF-8 at the end of out (one to four bytes).
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace codepage
