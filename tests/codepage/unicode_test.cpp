// Code page 437: the character of every code and back (codepage/unicode.h),
// and how the terminal shows the codes (codepage/glyphs.h).
#include "codepage/unicode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "codepage/glyphs.h"

namespace platform {
namespace {

bool IsBlankCode(int code) {
  return code == 0x00 || code == 0x20 || code == 0xFF;
}

// A run of codes from `first` on has these characters, and each character
// gives its code back.
void ExpectCodesFrom(std::u32string_view chars, uint8_t first) {
  for (size_t k = 0; k < chars.size(); ++k) {
    const auto code = static_cast<uint8_t>(first + k);
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(Cp437ToUnicode(code), chars[k]);
    EXPECT_EQ(UnicodeToCp437(chars[k]), code);
  }
}

TEST(Cp437Test, CharactersOfEveryRowOfTheTable) {
  ExpectCodesFrom(U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼", 0x01);
  ExpectCodesFrom(U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x20);
  ExpectCodesFrom(U"[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂", 0x5B);
  ExpectCodesFrom(U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»", 0x80);
  ExpectCodesFrom(U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", 0xB0);
  ExpectCodesFrom(U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0", 0xE0);
}

TEST(Cp437Test, EveryCodeHasItsOwnCharacter) {
  std::set<char32_t> chars;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t ch = Cp437ToUnicode(static_cast<uint8_t>(code));
    chars.insert(ch);
    EXPECT_EQ(UnicodeToCp437(ch), code);
  }
  EXPECT_EQ(chars.size(), 256u);
  EXPECT_EQ(Cp437ToUnicode(0x00), U'\0');
}

TEST(Cp437Test, ControlCharactersAndStrangers) {
  struct Case {
    char32_t ch;
    std::optional<uint8_t> code;
  };
  const Case cases[] = {
      {U'\0', 0x00},
      {U'\t', 0x09},
      {U'\r', 0x0D},
      {U'\x1b', 0x1B},
      {0x7F, 0x7F},
      {U'A', 'A'},
      {U'€', std::nullopt},
      {U'☃', std::nullopt},
      {U'\u00C0', std::nullopt},  // À: not in code page 437
      {U'β', std::nullopt},       // looks like ß, but is not its character
      {0x80, std::nullopt},       // a C1 control is no character of the page
      {0x1F600, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    EXPECT_EQ(UnicodeToCp437(c.ch), c.code);
  }
}

TEST(Cp437Test, EveryCodeShowsItsOwnVisibleGlyph) {
  std::set<char32_t> glyphs;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t glyph = tty::ShownGlyph(static_cast<uint8_t>(code));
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
  EXPECT_EQ(glyphs.size(), 253u);
  EXPECT_EQ(tty::ShownGlyph(0x00), U' ');
}

TEST(Cp437Test, AsciiLookAlikesAreNeverBlank) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char ch = tty::Cp437ToAscii(static_cast<uint8_t>(code));
    if (code >= 0x20 && code <= 0x7E) {
      EXPECT_EQ(ch, static_cast<char>(code)) << "ASCII stays itself";
    } else if (IsBlankCode(code)) {
      EXPECT_EQ(ch, ' ');
    } else {
      EXPECT_GT(ch, 0x20);
      EXPECT_LT(ch, 0x7F);
    }
  }
  EXPECT_EQ(tty::Cp437ToAscii(0xC4), '-');
  EXPECT_EQ(tty::Cp437ToAscii(0xB3), '|');
  EXPECT_EQ(tty::Cp437ToAscii(0xBA), '|');
  EXPECT_EQ(tty::Cp437ToAscii(0xC9), '+');
  EXPECT_EQ(tty::Cp437ToAscii(0xB0), '#');
  EXPECT_EQ(tty::Cp437ToAscii(0x82), 'e');
}

}  // namespace
}  // namespace platform
