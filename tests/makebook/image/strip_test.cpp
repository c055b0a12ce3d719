// Leaving out what only a debugger reads, on a program of this build: the
// test program itself, which carries its symbols and debugging information
// (a build that strips them gives nothing to take, and the test says so).
#include "makebook/image/strip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ThisProgram() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint64_t Field(const Bytes& file, size_t at, size_t size) {
  uint64_t value = 0;
  for (size_t i = size; i-- > 0;) value = value << 8 | file[at + i];
  return value;
}

void SetField(Bytes& file, size_t at, size_t size, uint64_t value) {
  for (size_t i = 0; i < size; ++i, value >>= 8) file[at + i] = static_cast<uint8_t>(value);
}

// The names of a file's sections, as its section table and name table give them.
std::vector<std::string> SectionNames(const Bytes& file) {
  const uint64_t table = Field(file, 0x28, 8);
  const uint64_t count = Field(file, 0x3C, 2);
  const uint64_t names = Field(file, table + 64 * Field(file, 0x3E, 2) + 24, 8);
  std::vector<std::string> result;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t name = Field(file, table + 64 * i, 4);
    result.emplace_back(reinterpret_cast<const char*>(file.data() + names + name));
  }
  return result;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Where the loaded sections end: the file's bytes before it are the program.
uint64_t LoadedEnd(const Bytes& file) {
  const uint64_t table = Field(file, 0x28, 8);
  uint64_t end = 0;
  for (uint64_t i = 1; i < Field(file, 0x3C, 2); ++i) {
    const uint64_t at = table + 64 * i;
    const bool alloc = (Field(file, at + 8, 8) & 2) != 0, bytes = Field(file, at + 4, 4) != 8;
    if (alloc && bytes) end = std::max(end, Field(file, at + 24, 8) + Field(file, at + 32, 8));
  }
  return end;
}

TEST(StripTest, LeavesOutTheSymbolsAndKeepsWhatIsLoaded) {
  const Bytes program = ThisProgram();
  ASSERT_GT(program.size(), 64u);
  if (!Has(SectionNames(program), ".symtab")) GTEST_SKIP() << "this build carries no symbols";
  const Bytes stripped = makebook::StripSymbols(program);
  ASSERT_LT(stripped.size(), program.size());
  const std::vector<std::string> names = SectionNames(stripped);
  EXPECT_FALSE(Has(names, ".symtab"));
  EXPECT_FALSE(Has(names, ".strtab"));
  EXPECT_FALSE(Has(names, ".debug_info"));
  EXPECT_TRUE(Has(names, ".text"));
  EXPECT_TRUE(Has(names, ".rodata"));
  EXPECT_EQ(names.back(), ".shstrtab");
  const uint64_t end = LoadedEnd(program);
  ASSERT_LE(end, stripped.size());
  // The headers that say where the section table is differ; the rest of
  // the loaded bytes are the same.
  Bytes head(program.begin(), program.begin() + static_cast<std::ptrdiff_t>(end));
  Bytes stripped_head(stripped.begin(), stripped.begin() + static_cast<std::ptrdiff_t>(end));
  for (Bytes* file : {&head, &stripped_head}) {
    SetField(*file, 0x28, 8, 0);
    SetField(*file, 0x3C, 4, 0);
  }
  EXPECT_TRUE(head == stripped_head);
  EXPECT_EQ(makebook::StripSymbols(stripped), stripped) << "nothing more to take";
}

// Files that are no program of this kind, or whose sections are laid out
// otherwise, are given back as they are.
TEST(StripTest, LeavesOtherFilesAlone) {
  const Bytes program = ThisProgram();
  if (!Has(SectionNames(program), ".symtab")) GTEST_SKIP() << "this build carries no symbols";
  const uint64_t table = Field(program, 0x28, 8);
  const uint64_t last = Field(program, 0x3C, 2) - 1;
  const struct {
    const char* name;
    size_t at, size;
    uint64_t value;
  } cases[] = {
      {"not ELF", 1, 1, 'X'},
      {"32-bit", 4, 1, 1},
      {"big-endian", 5, 1, 2},
      {"section table past the end", 0x28, 8, program.size()},
      {"no sections", 0x3C, 2, 0},
      {"the names among the loaded sections", 0x3E, 2, 1},
      {"a loaded section after the others", table + 64 * last + 8, 8, 2},
      {"a loaded section linked to an unloaded one", table + 64 * 1 + 40, 4, last},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes changed = program;
    SetField(changed, c.at, c.size, c.value);
    EXPECT_TRUE(makebook::StripSymbols(changed) == changed);
  }
  EXPECT_TRUE(makebook::StripSymbols(Bytes(100, 0x90)) == Bytes(100, 0x90));
  EXPECT_TRUE(makebook::StripSymbols(Bytes()).empty());
}

}  // namespace
