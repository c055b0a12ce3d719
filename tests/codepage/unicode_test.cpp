// Code page 437: the character of every code and back.
#include "codepage/unicode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace codepage {
namespace {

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

}  // namespace
}  // namespace codepage
