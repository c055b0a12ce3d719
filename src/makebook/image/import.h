// The files that hold a book: a bare block, a book program of ours, and a
// book program made for DOS, from which a book is brought over to Linux.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace makebook {

enum class BookFileKind { kBareBlock, kBookProgram, kDosBookProgram };

struct BookFile {
  std::span<const uint8_t> block;
  BookFileKind kind = BookFileKind::kBareBlock;
  size_t offset = 0;  // of the block in the file
  std::string error;  // what was looked for and what was found, when no block is
};

// The block a file holds: the file itself when it is exactly one block long,
// else the block after the marker of a book program of ours, else the block
// at byte 0x5720 of a DOS program (a file that begins with "MZ" or "ZM").
// The block is not checked here; its invariants are the caller's question.
BookFile FindBook(std::span<const uint8_t> file);

// "bare block", "book program, block at byte 3,022", "book program for DOS,
// block at byte 22,304".
std::string DescribeBookFile(const BookFile& file);

}  // namespace makebook
