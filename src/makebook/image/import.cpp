/*
 * Finds the manuscript block inside a file and says what sort of file it was. FindBook tries the
 * exact block size first, then the marker through FindBlock, and last the fixed position in a DOS
 * program. The result's block is a view into the caller's bytes, so those must outlive it; on
 * failure the block stays empty and error is set.
 */
#include "makebook/image/import.h"

#include "makebook/image/binder.h"
#include "makebook/source/diagnostics.h"
#include "manuscript/layout.h"

namespace makebook {
namespace {

namespace layout = manuscript::layout;

// A book program for DOS is an MZ executable with the block at this byte.
constexpr size_t kDosBlockOffset = 0x5720;

bool IsDosProgram(std::span<const uint8_t> file) {
  // The size is tested first, so an empty or one-byte file is never indexed.
  return file.size() >= 2 &&
         ((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M'));
}

std::string DosBookNeeds() {
  return "a book program for DOS holds its block of " + Grouped(layout::kBlockSize) +
         " bytes at byte " + Grouped(kDosBlockOffset) + ", so it is at least " +
         Grouped(kDosBlockOffset + layout::kBlockSize) + " bytes long";
}

}  // namespace

BookFile FindBook(std::span<const uint8_t> file) {
  BookFile found;
  // Going by size before the marker search means a bare block whose text happens to contain the
  // marker is still taken as a bare block.
  if (file.size() == layout::kBlockSize) {
    found.block = file;
    return found;
  }
  const BlockPlace place = FindBlock(file);
  if (place.error.empty()) {
    found.kind = BookFileKind::kBookProgram;
    found.offset = place.offset;
    found.block = file.subspan(place.offset, layout::kBlockSize);
    return found;
  }
  // Reached only when the marker search failed, so its error can be quoted in the message.
  if (!IsDosProgram(file)) {
    found.error = "is neither a bare block (" + Grouped(layout::kBlockSize) +
                  " bytes) nor a book program: it " + place.error +
                  ", and it does not begin with \"MZ\" as a book program for DOS does";
    return found;
  }
  // The smallest size that passes is 22,304 + 101,458 = 123,762 bytes; it guarantees that the
  // subspan below lies within the file.
  if (file.size() < kDosBlockOffset + layout::kBlockSize) {
    found.error = "is a DOS program (it begins with \"" +
                  std::string(reinterpret_cast<const char*>(file.data()), 2) + "\") of " +
                  Grouped(file.size()) + " bytes, too short for a book: " + DosBookNeeds();
    return found;
  }
  found.kind = BookFileKind::kDosBookProgram;
  found.offset = kDosBlockOffset;
  found.block = file.subspan(kDosBlockOffset, layout::kBlockSize);
  return found;
}

std::string DescribeBookFile(const BookFile& file) {
  switch (file.kind) {
    case BookFileKind::kBareBlock:
      return "bare block";
    case BookFileKind::kBookProgram:
      return "book program, block at byte " + Grouped(file.offset);
    case BookFileKind::kDosBookProgram:
      return "book program for DOS, block at byte " + Grouped(file.offset);
  }
  return {};
}

}  // namespace makebook
