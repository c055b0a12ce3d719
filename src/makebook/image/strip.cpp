/*
 * Rebuilds an ELF program without its unloaded sections. StripSymbols reads the section headers,
 * checks that the loaded sections come first, and asks LoadedEnd how many leading bytes must stay.
 * The result is those bytes unchanged, then the section name table, then a shorter section header
 * table, with the file header and the name table's header patched to match. Wherever a check
 * fails, the program is returned as it came.
 */
#include "makebook/image/strip.h"

#include <algorithm>
#include <cstddef>

namespace makebook {
namespace {

// The parts of the ELF format read here (64-bit, little-endian).
constexpr size_t kHeaderSize = 64;
constexpr size_t kProgramHeaderSize = 56;
constexpr size_t kSectionHeaderSize = 64;
constexpr uint32_t kNoBits = 8;       // SHT_NOBITS: a section without bytes in the file
constexpr uint64_t kAlloc = 0x2;      // SHF_ALLOC: loaded when the program runs
constexpr uint64_t kInfoLink = 0x40;  // SHF_INFO_LINK: sh_info names a section
constexpr size_t kSectionTableAlign = 8;

// Little-endian, so it starts from the highest byte: the bytes 34 12 read as 0x1234. There is no
// bounds check here; callers establish the range first.
uint64_t Read(std::span<const uint8_t> bytes, size_t at, size_t size) {
  uint64_t value = 0;
  for (size_t i = size; i-- > 0;) value = value << 8 | bytes[at + i];
  return value;
}

// Overwrites size bytes in place, lowest first, and does not grow the vector.
void Write(std::vector<uint8_t>& bytes, size_t at, size_t size, uint64_t value) {
  for (size_t i = 0; i < size; ++i, value >>= 8) bytes[at + i] = static_cast<uint8_t>(value);
}

struct Section {
  uint32_t type = 0;
  uint64_t flags = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
  uint32_t link = 0;
  uint32_t info = 0;
};

// A range of the file, checked against its size without overflowing.
bool Within(uint64_t offset, uint64_t size, size_t file_size) {
  // The first test keeps the subtraction from wrapping below zero. With a file of 100 bytes,
  // offset 90 and size 20 fail because only 10 bytes remain.
  return offset <= file_size && size <= file_size - offset;
}

// Where the loaded part of the program ends (its headers, segments and
// loaded sections), or 0 when the layout is not the one stripped here.
size_t LoadedEnd(std::span<const uint8_t> program, const std::vector<Section>& sections,
                 size_t loaded_count) {
  const uint64_t ph_offset = Read(program, 0x20, 8);
  const uint64_t ph_count = Read(program, 0x38, 2);
  if (ph_count > 0 && Read(program, 0x36, 2) != kProgramHeaderSize) return 0;
  if (!Within(ph_offset, ph_count * kProgramHeaderSize, program.size())) return 0;
  // Starts after the file header and the program headers, so both are kept even when no segment
  // covers them.
  uint64_t end = std::max<uint64_t>(kHeaderSize, ph_offset + ph_count * kProgramHeaderSize);
  for (uint64_t i = 0; i < ph_count; ++i) {
    const size_t at = ph_offset + i * kProgramHeaderSize;
    // The segment's offset and its size in the file; its size in memory may be larger and does not
    // matter here.
    const uint64_t offset = Read(program, at + 8, 8), size = Read(program, at + 32, 8);
    if (!Within(offset, size, program.size())) return 0;
    end = std::max(end, offset + size);
  }
  for (size_t i = 1; i < loaded_count; ++i) {
    const Section& s = sections[i];
    // Loaded sections keep their index, so references among them stay valid. A reference to a
    // section about to go would dangle, so the layout is refused. sh_info counts as a section
    // index only when its flag says so.
    if (s.link >= loaded_count || ((s.flags & kInfoLink) != 0 && s.info >= loaded_count)) return 0;
    // Such a section takes no file bytes, so its offset and size must not extend the end.
    if (s.type == kNoBits) continue;
    if (!Within(s.offset, s.size, program.size())) return 0;
    end = std::max(end, s.offset + s.size);
  }
  return static_cast<size_t>(end);
}

}  // namespace

std::vector<uint8_t> StripSymbols(std::span<const uint8_t> program) {
  const std::vector<uint8_t> unchanged(program.begin(), program.end());
  // After the magic bytes, 2 stands for 64-bit and 1 for little-endian, the only form whose field
  // positions are used below.
  if (program.size() < kHeaderSize || program[0] != 0x7F || program[1] != 'E' ||
      program[2] != 'L' || program[3] != 'F' || program[4] != 2 || program[5] != 1) {
    return unchanged;
  }
  const uint64_t sh_offset = Read(program, 0x28, 8);
  const size_t sh_count = Read(program, 0x3C, 2);
  const size_t names_index = Read(program, 0x3E, 2);
  // These tests make the header reads in the loop below stay within the file.
  if (Read(program, 0x3A, 2) != kSectionHeaderSize || sh_count == 0 || names_index >= sh_count ||
      !Within(sh_offset, sh_count * kSectionHeaderSize, program.size())) {
    return unchanged;
  }
  std::vector<Section> sections(sh_count);
  for (size_t i = 0; i < sh_count; ++i) {
    const size_t at = sh_offset + i * kSectionHeaderSize;
    sections[i] = {static_cast<uint32_t>(Read(program, at + 4, 4)),
                   Read(program, at + 8, 8),
                   Read(program, at + 24, 8),
                   Read(program, at + 32, 8),
                   static_cast<uint32_t>(Read(program, at + 40, 4)),
                   static_cast<uint32_t>(Read(program, at + 44, 4))};
  }
  // The loaded sections come first, the rest after them; the one that
  // names the sections is among the rest.
  size_t loaded = 1;
  while (loaded < sh_count && (sections[loaded].flags & kAlloc) != 0) ++loaded;
  // A loaded section after an unloaded one would need a new index, which would break references to
  // it.
  for (size_t i = loaded; i < sh_count; ++i) {
    if ((sections[i].flags & kAlloc) != 0) return unchanged;
  }
  const Section& names = sections[names_index];
  // The name table must be among the unloaded sections, because it is moved to a new place; a
  // loaded one has to stay where it is.
  if (names_index < loaded || !Within(names.offset, names.size, program.size())) return unchanged;
  const size_t end = LoadedEnd(program, sections, loaded);
  if (end == 0) return unchanged;

  std::vector<uint8_t> out(program.begin(), program.begin() + static_cast<std::ptrdiff_t>(end));
  const size_t names_offset = out.size();
  // The name table is copied whole, so the name offsets inside the kept headers remain right.
  out.insert(out.end(), program.begin() + static_cast<std::ptrdiff_t>(names.offset),
             program.begin() + static_cast<std::ptrdiff_t>(names.offset + names.size));
  // Rounds up to a multiple of 8 for the header table: 1,001 becomes 1,008, and the added bytes
  // are zero.
  out.resize((out.size() + kSectionTableAlign - 1) / kSectionTableAlign * kSectionTableAlign);
  const size_t table_offset = out.size();
  const auto header = [&](size_t i) {
    return program.begin() + static_cast<std::ptrdiff_t>(sh_offset + i * kSectionHeaderSize);
  };
  out.insert(out.end(), header(0), header(loaded));
  out.insert(out.end(), header(names_index), header(names_index + 1));
  // The last header copied is the name table's; its file offset, at byte 24, must point to the new
  // copy.
  Write(out, out.size() - kSectionHeaderSize + 24, 8, names_offset);
  Write(out, 0x28, 8, table_offset);
  // With 20 kept headers, the empty section 0 included, the name table gets index 20 and the count
  // becomes 21.
  Write(out, 0x3C, 2, loaded + 1);
  Write(out, 0x3E, 2, loaded);
  // Copying and padding can outweigh what was dropped, so the result is used only when it is
  // smaller.
  return out.size() < program.size() ? out : unchanged;
}

}  // namespace makebook
