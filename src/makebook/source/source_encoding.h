// Book sources in code page 437 bytes, for authors with old text files
// ("--cp437"); makebook reads and writes sources in UTF-8 otherwise.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "makebook/source/diagnostics.h"

namespace makebook {

// A code page 437 source as UTF-8, one character per byte: the bytes below
// 0x20 and 0x7F are the ASCII control characters (so tabs, line feeds and
// carriage returns stay what they are), the others their characters in
// code page 437. A DOS end-of-file mark (0x1A) as the last byte is dropped.
std::string Cp437SourceToUtf8(std::string_view cp437);

// A UTF-8 source in code page 437 bytes. A character without a code, or one
// whose code is a line end (◙ and ♪ are 0x0A and 0x0D), cannot be written:
// each gives an error at its line and column, and bytes is then empty.
struct Cp437Source {
  std::string bytes;
  std::vector<Diagnostic> errors;
};
Cp437Source Utf8SourceToCp437(std::string_view utf8);

}  // namespace makebook
