// A book program without what only a debugger reads: the symbol table, the
// debugging information and the other sections that are not loaded, as
// `strip` takes them away. What the program loads and runs (every byte up to
// the end of its loaded sections, the book block among them) stays as it is.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace makebook {

// The program (a 64-bit little-endian ELF file) without its unloaded
// sections but the table of section names; the program as it is when it is
// no such file, or when its sections are not laid out as a linker lays them
// out (the loaded ones first, everything that refers to a section
// referring to a loaded one), so that nothing is taken that it needs.
std::vector<uint8_t> StripSymbols(std::span<const uint8_t> program);

}  // namespace makebook
