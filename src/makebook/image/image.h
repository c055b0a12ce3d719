// The manuscript image: the 101,458-byte block written from a Book, and the
// whole compilation of a book source into it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "makebook/source/diagnostics.h"
#include "makebook/source/source.h"

namespace makebook {

// The limits of the image that only the whole book shows: at least one line,
// at most 16,800 lines, 64,512 bytes of text (each line's 0x0D included), 56
// sections, 3 menu titles and 10 information lines. Each error says how far
// over the limit the book is and names the source line where it is passed.
// A line that decodes to more than 255 characters gets a warning.
std::vector<Diagnostic> CheckLimits(const Book& book);

// Lays out the block of a book; empty when the book is not within the
// limits (strings longer than their room are cut). The bytes the
// viewer never reads are filled the customary way: spaces after the last
// line, 0x49 everywhere in the tables that no field covers (string rooms
// after their characters, entries past their counts), byte 0 of the tables
// 1, the seven words at 0x0998 LineCount and six zeros, DictionaryUsed 1.
std::vector<uint8_t> WriteImage(const Book& book);

struct Compilation {
  std::vector<uint8_t> block;           // empty when the source has errors
  std::vector<Diagnostic> diagnostics;  // errors and warnings, in line order
};

// Reads, checks and lays out a book source: what "makebook image" does.
Compilation CompileBook(std::string_view source, const SourceOptions& options = {});

}  // namespace makebook
