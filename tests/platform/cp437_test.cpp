/*
 * Checks the mapping from the 256 code page 437 codes to Unicode and back, and a second mapping
 * from codes to printable ASCII. A table pins chosen glyphs, then loops check rules for whole
 * ranges: ASCII stays itself, visible codes do not share a glyph, and a glyph leads back to its
 * code. The two loops over all the codes treat the blank ones apart.
 */
#include "platform/tty/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace platform::tty {
namespace {

// The codes that show as empty space. They are left out of the uniqueness check, which is why it
// counts 256 - 3 = 253 glyphs.
bool IsBlankCode(int code) {
  return code == 0x00 || code == 0x20 || code == 0xFF;
}

TEST(Cp437Test, GlyphsTheBooksAndTheViewerUse) {
  struct Case {
    uint8_t code;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x01, U'☺'},
      {0x02, U'☻'},
      {0x03, U'♥'},
      {0x07, U'•'},
      {0x0F, U'☼'},
      {0x10, U'►'},
      {0x11, U'◄'},
      {0x14, U'¶'},
      {0x15, U'§'},
      {0x18, U'↑'},
      {0x19, U'↓'},
      {0x1A, U'→'},
      {0x1B, U'←'},
      {0x1E, U'▲'},
      {0x1F, U'▼'},
      {0x7F, U'⌂'},
      {0x80, U'Ç'},
      {0x81, U'ü'},
      {0x9B, U'¢'},
      {0xA8, U'¿'},
      {0xB0, U'░'},
      {0xB1, U'▒'},
      {0xB2, U'▓'},
      {0xDB, U'█'},
      {0xDC, U'▄'},
      {0xDF, U'▀'},
      {0xE1, U'ß'},
      {0xE3, U'π'},
      {0xF8, U'°'},
      {0xFB, U'√'},
      {0xFE, U'■'},
      // Every character of the box styles.
      {0xDA, U'┌'},
      {0xBF, U'┐'},
      {0xC0, U'└'},
      {0xD9, U'┘'},
      {0xC4, U'─'},
      {0xB3, U'│'},
      {0xC9, U'╔'},
      {0xBB, U'╗'},
      {0xC8, U'╚'},
      {0xBC, U'╝'},
      {0xCD, U'═'},
      {0xBA, U'║'},
      {0xD6, U'╓'},
      {0xB7, U'╖'},
      {0xD3, U'╙'},
      {0xBD, U'╜'},
      {0xD5, U'╒'},
      {0xB8, U'╕'},
      {0xD4, U'╘'},
      {0xBE, U'╛'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph);
  }
}

TEST(Cp437Test, AsciiStaysItself) {
  for (int code = 0x20; code <= 0x7E; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(code)), static_cast<char32_t>(code));
    EXPECT_EQ(Cp437ToAscii(static_cast<uint8_t>(code)), static_cast<char>(code));
  }
}

TEST(Cp437Test, EveryCodeHasItsOwnVisibleGlyph) {
  std::set<char32_t> glyphs;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    if (IsBlankCode(code)) {
      // Either kind of space will do. Blanks never enter the set, so two codes that share one do
      // not fail the test.
      EXPECT_TRUE(glyph == U' ' || glyph == U'\u00A0');
      continue;
    }
    EXPECT_GT(glyph, 0x20u) << "a control character or a blank";
    EXPECT_NE(glyph, 0x7Fu);
    EXPECT_FALSE(glyph >= 0x80 && glyph < 0xA0) << "a C1 control character";
    // The second member is false when the glyph is there already, so the trace names the later of
    // the two codes.
    EXPECT_TRUE(glyphs.insert(glyph).second) << "shown like another code";
  }
  EXPECT_EQ(glyphs.size(), 253u);
}

TEST(Cp437Test, AsciiLookAlikesAreNeverBlank) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    char ch = Cp437ToAscii(static_cast<uint8_t>(code));
    if (IsBlankCode(code)) {
      EXPECT_EQ(ch, ' ');
    } else {
      // Where char is signed, a byte from 0x80 up is negative and fails here; where it is
      // unsigned, the next check catches it.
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

TEST(Cp437Test, TypedCharactersFindTheirCode) {
  // 0xFF is in this range too, so its blank must lead back to 0xFF and not to 0x20.
  for (int code = 0x80; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code);
  }
  EXPECT_EQ(UnicodeToCp437(U'A'), 'A');
  // A control character finds the code of the same number, although that code is shown as an
  // arrow.
  EXPECT_EQ(UnicodeToCp437(U'\x1b'), 0x1B);
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u00C0'), std::nullopt);  // À: not in code page 437
}

}  // namespace
}  // namespace platform::tty
