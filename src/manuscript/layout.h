// Byte layout of the manuscript image: the 101,458-byte block that carries a
// book. The first 64,512 bytes hold the stored lines; the table record with
// the settings, titles, names, line index and section table follows at once.
// Offsets of table fields are from the start of the table record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace manuscript::layout {

inline constexpr size_t kBlockSize = 101458;
inline constexpr size_t kTextSize = 0xFC00;  // 64,512 bytes of stored lines
inline constexpr size_t kTablesOffset = kTextSize;
inline constexpr size_t kTablesSize = kBlockSize - kTextSize;  // 36,946

inline constexpr size_t kLeftMargin = 0x0001;
inline constexpr size_t kColourScheme = 0x0002;
inline constexpr size_t kRunningTitle = 0x0003;  // string[30]
inline constexpr size_t kMenuTitleCount = 0x0022;
inline constexpr size_t kMenuTitles = 0x0023;  // 3 x string[40], title k at 0x23 + 41(k-1)
inline constexpr size_t kMenuStyle = 0x009E;
inline constexpr size_t kSectionNameCount = 0x009F;
inline constexpr size_t kSectionNames = 0x00A0;  // 56 x string[40], name i at 0x77 + 41i
inline constexpr size_t kUnusedWords = 0x0998;   // 7 words: LineCount, then 0
inline constexpr size_t kLineCount = 0x09A6;
inline constexpr size_t kLineIndex = 0x09A8;  // entry k at 0x09A6 + 2k
inline constexpr size_t kSectionCount = 0x8CE8;
inline constexpr size_t kSectionTable = 0x8CE9;  // entry i at 0x8CE7 + 2i
inline constexpr size_t kDictionaryUsed = 0x8E01;
inline constexpr size_t kInfoLineCount = 0x8E02;
inline constexpr size_t kInfoLines = 0x8E03;  // 10 x string[58], line i at 0x8DC8 + 59i
inline constexpr size_t kOutputPermission = 0x9051;

inline constexpr size_t kTitleRoom = 30;
inline constexpr size_t kMenuTitleRoom = 40;
inline constexpr size_t kMenuTitleMax = 3;
inline constexpr size_t kSectionNameRoom = 40;
inline constexpr size_t kSectionNameMax = 56;
inline constexpr size_t kLineMax = 16800;
inline constexpr size_t kSectionTableMax = 140;
inline constexpr size_t kInfoLineRoom = 58;
inline constexpr size_t kInfoLineMax = 10;

// Table offsets of the array entries, 1-based as the fields count them.
inline constexpr size_t MenuTitleAt(size_t k) {
  return kMenuTitles + 41 * (k - 1);
}
inline constexpr size_t SectionNameAt(size_t i) {
  return 0x0077 + 41 * i;
}
inline constexpr size_t LineIndexAt(size_t k) {
  return kLineCount + 2 * k;
}
inline constexpr size_t SectionTableAt(size_t i) {
  return 0x8CE7 + 2 * i;
}
inline constexpr size_t InfoLineAt(size_t i) {
  return 0x8DC8 + 59 * i;
}

inline constexpr uint8_t kTableFiller = 0x49;  // bytes the viewer never reads
inline constexpr uint8_t kTextFiller = ' ';
inline constexpr uint8_t kLineEnd = 0x0D;

}  // namespace manuscript::layout
