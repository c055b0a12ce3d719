// The manuscript image: the 101,458-byte block written from a Book, and the
// whole compilation of a book source into it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "makebook/source/diagnostics.h"
#include "makebook/source/source.h"

namespace makebook {

// How much of its input a book was made from: all of it, or only its first
// lines, because they already make more text than a book holds and reading
// or laying out more could not make it fit.
struct InputExtent {
  bool whole = true;
  int last_line = 0;     // the input's last line read and laid out, when not whole
  size_t file_size = 0;  // the bytes of the whole input; 0 when not known
};

// The limits of the image that only the whole book shows: at least one line,
// at most 16,800 lines, 64,512 bytes of text (each line's 0x0D included), 56
// sections, 3 menu titles and 10 information lines. Each error says how far
// over the limit the book is (how far at least, for a part of its input)
// and names the source line where it is passed; where the text passes the
// limit in a section after the first, at that section's line, so that the
// author knows where to split.
std::vector<Diagnostic> CheckLimits(const Book& book, const InputExtent& input = {});

// The warnings about the lines that decode to more than 255 characters,
// which search, file output and printing see only in part: one a line, or,
// not each, one at the first that counts them (for a text with many, such
// as a Markdown of long code lines).
void WarnAboutLongLines(const Book& book, bool each, std::vector<Diagnostic>& out);

// The error CheckLimits gives for a book of more sections than it may have
// (none within the limit), for a caller that tells it in its own words.
std::vector<Diagnostic> SectionCountError(const Book& book);

// Whether the text or the lines of a book are over their limits: more of the
// input could only add to them.
bool OverTextLimits(const Book& book);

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
  bool over_limits = false;             // OverTextLimits: no more input can make it fit
};

// Reads, checks and lays out a book source: what "makebook image" does.
Compilation CompileBook(std::string_view source, const SourceOptions& options = {},
                        const InputExtent& input = {});

}  // namespace makebook
