/*
 * Finds the book block inside a viewer program, puts another block in its place and takes a block
 * out of a file. The block lies directly after a marker, and FindBlock accepts a program only if
 * it finds one marker with a full block behind it. The offset it gives is the one BindBlock needs;
 * BlockOfFile uses it to cut the block out.
 */
#include "makebook/image/binder.h"

#include <algorithm>

#include "makebook/source/diagnostics.h"
#include "manuscript/layout.h"

namespace makebook {
namespace {

namespace layout = manuscript::layout;

size_t FindMarker(std::span<const uint8_t> file, size_t from) {
  // The search loop in FindBlock can step past the end, where an iterator must not be formed.
  if (from >= file.size()) return file.size();
  const auto it = std::search(file.begin() + static_cast<std::ptrdiff_t>(from), file.end(),
                              kBlockMarker.begin(), kBlockMarker.end(),
                              [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
  return static_cast<size_t>(it - file.begin());
}

}  // namespace

BlockPlace FindBlock(std::span<const uint8_t> program) {
  const size_t first = FindMarker(program, 0);
  if (first == program.size()) {
    return {0, "holds no book block marker"};
  }
  const size_t offset = first + kBlockMarker.size();
  // Cannot wrap around: the marker was found whole, so offset is at most the size.
  if (program.size() - offset < layout::kBlockSize) {
    return {0, "holds the book block marker at byte " + Grouped(first) + " but only " +
                   Grouped(program.size() - offset) + " bytes after it, fewer than a block (" +
                   Grouped(layout::kBlockSize) + ")"};
  }
  size_t count = 1;
  // The search resumes behind the block, so marker bytes that happen to be in the book's own data
  // are not counted.
  for (size_t at = FindMarker(program, offset + layout::kBlockSize); at < program.size();
       at = FindMarker(program, at + layout::kBlockSize + kBlockMarker.size())) {
    ++count;
  }
  if (count > 1) {
    return {0, "holds the book block marker " + std::to_string(count) +
                   " times; a viewer program holds it once"};
  }
  return {offset, {}};
}

// Nothing is checked here: offset plus the block's size must lie within the program, as it does
// for an offset from FindBlock and a block of kBlockSize bytes.
std::vector<uint8_t> BindBlock(std::span<const uint8_t> program, size_t offset,
                               std::span<const uint8_t> block) {
  std::vector<uint8_t> out(program.begin(), program.end());
  std::copy(block.begin(), block.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
  return out;
}

FileBlock BlockOfFile(std::span<const uint8_t> file) {
  // Size alone decides this case, as a program with a marker and a block is longer than a block.
  if (file.size() == layout::kBlockSize) return {file, true, 0, {}};
  const BlockPlace place = FindBlock(file);
  if (!place.error.empty()) {
    return {{},
            false,
            0,
            "is neither a bare block (" + Grouped(layout::kBlockSize) +
                " bytes) nor a book program: it " + place.error};
  }
  return {file.subspan(place.offset, layout::kBlockSize), false, place.offset, {}};
}

}  // namespace makebook
