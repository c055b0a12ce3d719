/*
 * Feeds bytes to a KeyDecoder in chosen pieces and checks which keys and characters come out. Add
 * hands over a piece, Next(false) takes what is already certain, and Next(true) says that no more
 * bytes are coming, so that held bytes are settled as well. The fixture sets the locale before a
 * decoder is made, because the UTF-8 cases depend on it.
 */
#include "platform/tty/key_decoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace platform::tty {
namespace {

// The decoder reads text as the locale says; the terminal runs in UTF-8.
class KeyDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string because a later setlocale may overwrite the text this pointer refers
    // to. It is read before the change, so TearDown has a name to restore even if the next line
    // fails.
    saved_ = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  std::string saved_;
};

// Feeds the pieces one read at a time, taking what each makes, then says
// that nothing more came and takes the rest.
std::vector<Input> Decode(KeyDecoder& decoder, const std::vector<std::string>& pieces) {
  std::vector<Input> items;
  for (const std::string& piece : pieces) {
    decoder.Add(piece);
    while (std::optional<Input> item = decoder.Next(false)) items.push_back(*item);
  }
  while (std::optional<Input> item = decoder.Next(true)) items.push_back(*item);
  // Even bytes that make nothing must be gone by now: "a\xe2\x96" gives only the a, and its two
  // left-over bytes may not wait for another read.
  EXPECT_FALSE(decoder.Holding());
  return items;
}

TEST_F(KeyDecoderTest, BytesInAnyPiecesGiveKeysAndCharacters) {
  const ByteSequenceKey described[] = {{"\x7f", keys::kBackspace}, {"\x1b[1;6P", keys::AltF(1)}};
  auto c = [](char32_t ch) { return InputOfChar(ch); };
  auto k = [](Key key) { return InputOfKey(key); };
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<Input> items;
  };
  const Case cases[] = {
      {"a sequence in one read", {"\x1b[A"}, {k(keys::kUp)}},
      {"a sequence split across reads", {"\x1b", "[", "A"}, {k(keys::kUp)}},
      {"a longer sequence split", {"\x1b[1;", "5D"}, {k(keys::kCtrlLeft)}},
      {"two sequences in one read", {"\x1b[A\x1bOB"}, {k(keys::kUp), k(keys::kDown)}},
      {"the description's own sequence", {"\x1b[1;6", "P"}, {k(keys::AltF(1))}},
      {"a one-byte sequence of the description", {"\x7f", "a"}, {k(keys::kBackspace), c('a')}},
      {"ESC then nothing", {"\x1b"}, {c(0x1B)}},
      {"ESC and a letter (Alt)", {"\x1bx"}, {c(0x1B), c('x')}},
      {"ESC before a sequence", {"\x1b\x1b[A"}, {c(0x1B), k(keys::kUp)}},
      {"a cut-off sequence: its bytes as characters",
       {"\x1b[1;"},
       {c(0x1B), c('['), c('1'), c(';')}},
      {"an unknown sequence: its bytes as characters",
       {"\x1b[2", "00~"},
       {c(0x1B), c('['), c('2'), c('0'), c('0'), c('~')}},
      {"UTF-8 in one read", {"\xc3\xa9\xe2\x96\x91"}, {c(U'é'), c(U'░')}},
      {"UTF-8 split across reads", {"\xe2", "\x96", "\x91", "\xc3", "\xa9"}, {c(U'░'), c(U'é')}},
      {"an unfinished character is dropped", {"a\xe2\x96"}, {c('a')}},
      {"a byte that is no character is dropped", {"\xff", "a\x80", "b"}, {c('a'), c('b')}},
      {"NUL is a character", {std::string("\0x", 2)}, {c(0), c('x')}},
  };
  // The table as KeySequenceTable orders it, and the other way round.
  const std::vector<ByteSequenceKey> table = KeySequenceTable(described);
  // The result may not depend on which entry the decoder meets first, so every case runs on both
  // orders, each with a new decoder.
  const std::vector<ByteSequenceKey> reversed(table.rbegin(), table.rend());
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    KeyDecoder decoder(table);
    EXPECT_EQ(Decode(decoder, test.pieces), test.items);
    KeyDecoder from_reversed(reversed);
    EXPECT_EQ(Decode(from_reversed, test.pieces), test.items);
  }
}

TEST_F(KeyDecoderTest, TheStartOfASequenceIsHeldUntilTheRestOrTheDelay) {
  KeyDecoder decoder(KeySequenceTable({}));
  decoder.Add("\x1b[");
  // ESC [ could still become a listed sequence, so nothing comes out yet; 5~ then completes it as
  // PgUp.
  EXPECT_EQ(decoder.Next(false), std::nullopt);
  EXPECT_TRUE(decoder.Holding());
  decoder.Add("5~");
  EXPECT_EQ(decoder.Next(false), InputOfKey(keys::kPgUp));
  EXPECT_FALSE(decoder.Holding());
  // A UTF-8 lead byte is held in the same way: 0xC3 needs one more byte.
  decoder.Add("\xc3");
  EXPECT_EQ(decoder.Next(false), std::nullopt);
  EXPECT_TRUE(decoder.Holding());
}

}  // namespace
}  // namespace platform::tty
