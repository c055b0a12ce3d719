// A book as one self-contained web page (HTML5, no outside resources): the
// titles, a linked table of contents and every stored line as the viewer
// shows it, in the book's colour scheme and the PC's sixteen colours.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace makebook {

// Line n as the page shows it: all of it, as the viewer draws it before any
// sideways scrolling (code page 437 codes, and the attributes of the book's
// colour scheme on a colour screen).
struct PageCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};
std::vector<PageCell> PageLine(std::span<const uint8_t> block, uint16_t n);

// The page of a block (101,458 bytes).
std::string BookPage(std::span<const uint8_t> block);

}  // namespace makebook
