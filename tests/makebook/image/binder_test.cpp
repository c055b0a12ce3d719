// Binding a block into a program, finding it again, and telling a bare block
// from a program.
#include "makebook/image/binder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "makebook/image/image.h"
#include "test_helpers.h"

namespace {

using makebook::kBlockMarker;
using Bytes = std::vector<uint8_t>;

// Size of a whole block in bytes: 0xFC00 (64,512) of text and 36,946 of tables. It is a plain
// number here, so a compiler that lays out another size fails the size check of the bind test.
constexpr size_t kBlock = 101458;

Bytes Marker() {
  return Bytes(kBlockMarker.begin(), kBlockMarker.end());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A fake viewer program: some code bytes, the marker, a block, more bytes.
Bytes Template(uint8_t block_byte = 0xAA) {
  // The marker is 22 bytes long, so the block starts at 1000 + 22 = 1022, the offset that the
  // tests below expect.
  return Concat({Bytes(1000, 0x90), Marker(), Bytes(kBlock, block_byte), Bytes(500, 0xC3)});
}

// An octal escape takes at most three digits, so the "B" after \002 stays a letter; a hex escape,
// \x02, would swallow it.
TEST(BinderTest, MarkerIsTheOneTheViewerCarries) {
  // src/app/book_block.S: .ascii "\001\002BOOK BLOCK FOLLOWS\002\001"
  EXPECT_EQ(kBlockMarker, std::string_view("\001\002BOOK BLOCK FOLLOWS\002\001", 22));
}

TEST(BinderTest, FindsTheBlockBehindTheOneMarker) {
  const makebook::BlockPlace place = makebook::FindBlock(Template());
  EXPECT_EQ(place.error, "");
  EXPECT_EQ(place.offset, 1022u);
}

// A template is 102,980 bytes long, so the marker of a second one lies behind the first block,
// where it counts. The third marker has a whole block after it too, which leaves the number of
// markers as the only fault.
TEST(BinderTest, RefusesTemplatesWithoutExactlyOneWholeBlock) {
  const struct {
    const char* name;
    Bytes program;
    std::string error;
  } cases[] = {
      {"no marker", Bytes(200000, 0x90), "holds no book block marker"},
      {"marker twice", Concat({Template(), Template()}),
       "holds the book block marker 2 times; a viewer program holds it once"},
      {"marker three times", Concat({Template(), Template(), Marker(), Bytes(kBlock, 0)}),
       "holds the book block marker 3 times; a viewer program holds it once"},
      {"block cut short", Concat({Bytes(10, 0x90), Marker(), Bytes(kBlock - 1, 0)}),
       "holds the book block marker at byte 10 but only 101,457 bytes after it, fewer than a "
       "block (101,458)"},
      {"empty file", Bytes(), "holds no book block marker"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(makebook::FindBlock(c.program).error, c.error);
  }
}

TEST(BinderTest, MarkerBytesInsideTheBlockDoNotCount) {
  // A block may hold the marker's characters (in a title, say).
  Bytes block(kBlock, ' ');
  // A search that went on right behind the first marker would find this copy, count two markers
  // and refuse the program. The block's own place is 64 + 22 = 86.
  std::copy(kBlockMarker.begin(), kBlockMarker.end(), block.begin() + 5000);
  const Bytes program = Concat({Bytes(64, 0x90), Marker(), block, Bytes(64, 0x90)});
  const makebook::BlockPlace place = makebook::FindBlock(program);
  EXPECT_EQ(place.error, "");
  EXPECT_EQ(place.offset, 86u);
}

TEST(BinderTest, BindChangesOnlyTheBlockAndExtractGivesItBack) {
  const Bytes program = Template();
  const std::vector<uint8_t> block = makebook::CompileBook("Hello\n").block;
  ASSERT_EQ(block.size(), kBlock);
  const makebook::BlockPlace place = makebook::FindBlock(program);
  const Bytes bound = makebook::BindBlock(program, place.offset, block);
  // The three comparisons below give no end for their second range, so the sizes must agree before
  // they run.
  ASSERT_EQ(bound.size(), program.size());
  EXPECT_TRUE(std::equal(bound.begin(), bound.begin() + 1022, program.begin()));
  EXPECT_TRUE(std::equal(block.begin(), block.end(), bound.begin() + 1022));
  EXPECT_TRUE(
      std::equal(bound.begin() + 1022 + kBlock, bound.end(), program.begin() + 1022 + kBlock));

  const makebook::FileBlock found = makebook::BlockOfFile(bound);
  EXPECT_EQ(found.error, "");
  EXPECT_FALSE(found.bare);
  EXPECT_EQ(found.offset, 1022u);
  EXPECT_TRUE(std::equal(found.block.begin(), found.block.end(), block.begin(), block.end()));
}

TEST(BinderTest, FileOfOneBlockIsBare) {
  // No marker is in these bytes: the length alone makes the file a bare block. With one byte more
  // it is searched as a program instead.
  const Bytes block(kBlock, 0x49);
  const makebook::FileBlock found = makebook::BlockOfFile(block);
  EXPECT_TRUE(found.bare);
  EXPECT_EQ(found.block.size(), kBlock);
  EXPECT_EQ(makebook::BlockOfFile(Bytes(kBlock + 1, 0)).error,
            "is neither a bare block (101,458 bytes) nor a book program: it holds no book block "
            "marker");
}

}  // namespace
