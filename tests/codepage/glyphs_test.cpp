// How the codes of code page 437 are shown: their glyphs, or ASCII look-alikes.
#include "codepage/glyphs.h"

#include <gtest/gtest.h>

#include <set>

#include "codepage/unicode.h"

namespace codepage {
namespace {

// Checks two ways of showing a code page 437 code, each over all 256 values: ShownGlyph must agree
// with Cp437ToUnicode and give visible glyphs that differ from one another, and Cp437ToAscii must
// give printable ASCII. The three codes accepted here are the exception in both tests, where a
// blank is expected instead.
bool IsBlankCode(int code) {
  return code == 0x00 || code == 0x20 || code == 0xFF;
}

TEST(Cp437Test, EveryCodeShowsItsOwnVisibleGlyph) {
  std::set<char32_t> glyphs;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t glyph = ShownGlyph(static_cast<uint8_t>(code));
    if (IsBlankCode(code)) {
      EXPECT_TRUE(glyph == U' ' || glyph == U'\u00A0');
      continue;
    }
    EXPECT_EQ(glyph, Cp437ToUnicode(static_cast<uint8_t>(code)));
    EXPECT_GT(glyph, 0x20u) << "a control character or a blank";
    EXPECT_NE(glyph, 0x7Fu);
    EXPECT_FALSE(glyph >= 0x80 && glyph < 0xA0) << "a C1 control character";
    EXPECT_TRUE(glyphs.insert(glyph).second) << "shown like another code";
  }
  // All 256 codes less the 3 blank ones, which never reach the set.
  EXPECT_EQ(glyphs.size(), 253u);
  // Code 0 is shown as a space, although Cp437ToUnicode gives U+0000 for it.
  EXPECT_EQ(ShownGlyph(0x00), U' ');
}

TEST(Cp437Test, AsciiLookAlikesAreNeverBlank) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char ch = Cp437ToAscii(static_cast<uint8_t>(code));
    // 0x7F falls outside this range, so it needs a printable look-alike.
    if (code >= 0x20 && code <= 0x7E) {
      EXPECT_EQ(ch, static_cast<char>(code)) << "ASCII stays itself";
    } else if (IsBlankCode(code)) {
      EXPECT_EQ(ch, ' ');
    } else {
      EXPECT_GT(ch, 0x20);
      EXPECT_LT(ch, 0x7F);
    }
  }
  EXPECT_EQ(Cp437ToAscii(0xC4), '-');
  EXPECT_EQ(Cp437ToAscii(0xB3), '|');
  EXPECT_EQ(Cp437ToAscii(0xBA), '|');
  EXPECT_EQ(Cp437ToAscii(0xC9), '+');
  EXPECT_EQ(Cp437ToAscii(0xB0), '#');
  EXPECT_EQ(Cp437ToAscii(0x82), 'e');
}

}  // namespace
}  // namespace codepage
