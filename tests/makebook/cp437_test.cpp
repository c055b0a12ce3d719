// Code page 437 from and to UTF-8.
#include "makebook/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

using makebook::Cp437Code;
using makebook::Cp437Glyph;
using makebook::DecodeUtf8;

// The characters of a run of codes, as UTF-8, decoded one by one.
std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const makebook::Utf8Char c = DecodeUtf8(utf8, i);
    EXPECT_NE(c.length, 0u) << "bad UTF-8 in the test at byte " << i;
    // A length of 0 would leave i where it is and loop forever, so decoding stops after the failed
    // expectation.
    if (c.length == 0) break;
    out.push_back(c.code_point);
    i += c.length;
  }
  return out;
}

// Checks a run of consecutive codes in both directions: the character at position k must belong to
// code first + k. With first 0xB0, the third character, ▓, is tested against 0xB2.
void ExpectCodesFrom(std::string_view glyphs, uint8_t first) {
  const std::u32string chars = CodePoints(glyphs);
  for (size_t k = 0; k < chars.size(); ++k) {
    const auto code = static_cast<uint8_t>(first + k);
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(Cp437Code(chars[k]), code);
    EXPECT_EQ(Cp437Glyph(code), chars[k]);
  }
}

// The runs adjoin and cover 0x01 to 0xFF. Code 0 is left to the round trip in the next test.
TEST(Cp437Test, GlyphsOfEveryRowOfTheTable) {
  ExpectCodesFrom("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼", 0x01);
  ExpectCodesFrom(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x20);
  ExpectCodesFrom("[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂", 0x5B);
  ExpectCodesFrom("ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»", 0x80);
  ExpectCodesFrom("░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", 0xB0);
  ExpectCodesFrom("αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0", 0xE0);
}

TEST(Cp437Test, EveryCodeHasItsOwnGlyph) {
  std::set<char32_t> glyphs;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    glyphs.insert(Cp437Glyph(static_cast<uint8_t>(code)));
    EXPECT_EQ(Cp437Code(Cp437Glyph(static_cast<uint8_t>(code))), code);
  }
  // A set drops duplicates, so 256 entries mean that no two codes share a glyph.
  EXPECT_EQ(glyphs.size(), 256u);
}

TEST(Cp437Test, ControlCodesAliasesAndStrangers) {
  // A control character maps to the code of its own number, although the glyph of that code is
  // another character: 0x09 shows as ○. Such a mapping does not come back through Cp437Glyph, and
  // neither do the two Greek aliases below.
  EXPECT_EQ(Cp437Code(U'\t'), 0x09);
  EXPECT_EQ(Cp437Code(U'\r'), 0x0D);
  EXPECT_EQ(Cp437Code(0x7F), 0x7F);
  EXPECT_EQ(Cp437Code(U'β'), 0xE1);  // taken for ß
  EXPECT_EQ(Cp437Code(U'μ'), 0xE6);  // taken for µ
  EXPECT_EQ(Cp437Code(U'€'), std::nullopt);
  EXPECT_EQ(Cp437Code(U'☃'), std::nullopt);
  EXPECT_EQ(Cp437Code(0x80), std::nullopt);  // a C1 control is no character of the page
  EXPECT_EQ(Cp437Code(0x1F600), std::nullopt);
}

TEST(Cp437Test, BadUtf8IsRecognised) {
  // Length 0 is the sign of bad input. The overlong forms would both decode to 0x2F, the surrogate
  // to U+D800 and the one above the range to U+110000 if only the bits were joined.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"continuation byte alone", "\x80"},
      {"lead byte cut short", "\xC3"},
      {"three-byte form cut short", "\xE2\x94"},
      {"lead followed by ASCII",
       "\xC3"
       "A"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong three-byte", "\xE0\x80\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"invalid lead", "\xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeUtf8(c.bytes, 0).length, 0u);
  }
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80", 0).code_point, 0x1F600u);
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80", 0).length, 4u);
}

TEST(Cp437Test, ToUtf8ShowsGlyphs) {
  // The explicit length 6 is needed because the bytes include a zero, at which a plain literal
  // would end and lose the x.
  EXPECT_EQ(makebook::Cp437ToUtf8(std::string("\x01\xC9\xCD\xBB\x00x", 6)), "☺╔═╗ x");
}

}  // namespace
