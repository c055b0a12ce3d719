// Code page 437 from and to UTF-8.
#include "makebook/source/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "codepage/unicode.h"

namespace {

using makebook::Cp437Code;
using makebook::DecodeUtf8;

// An exact match would leave β without a code, so the lookup folds it onto 0xE1, the code of ß.
// Two characters can thus share one code, and reading 0xE1 back gives ß.
TEST(Cp437Test, SourceCharactersFindTheirCode) {
  struct Case {
    char32_t ch;
    std::optional<uint8_t> code;
  };
  const Case cases[] = {
      {U'β', 0xE1},  // taken for ß
      {U'μ', 0xE6},  // taken for µ
      {U'ß', 0xE1},
      {U'µ', 0xE6},
      {U'\t', 0x09},
      {U'☺', 0x01},
      {U'⌂', 0x7F},
      {U'é', 0x82},
      {U'ν', std::nullopt},  // Greek letters other than β and μ
                             // stand for nothing
      {U'€', std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    EXPECT_EQ(Cp437Code(c.ch), c.code);
  }
}

TEST(Cp437Test, Utf8OfEveryCodeDecodesBack) {
  const struct {
    std::string bytes;
    char32_t code_point;
    size_t length;
  } cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", U'é', 2},
      {"\xE2\x98\xBA", U'☺', 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const makebook::Utf8Char decoded = DecodeUtf8(c.bytes, 0);
    EXPECT_EQ(decoded.code_point, c.code_point);
    EXPECT_EQ(decoded.length, c.length);
    std::string encoded;
    makebook::AppendUtf8(encoded, c.code_point);
    EXPECT_EQ(encoded, c.bytes);
  }
  // The characters of all codes, one after the other, each read back in turn.
  std::string text;
  // Built as one string without separators, so the loop below finds each character only by adding
  // up the decoded lengths.
  for (int code = 0; code < 256; ++code) {
    makebook::AppendUtf8(text, codepage::Cp437ToUnicode(static_cast<uint8_t>(code)));
  }
  size_t position = 0;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const makebook::Utf8Char c = DecodeUtf8(text, position);
    // A length of 0 would leave position where it is and make the remaining codes fail too, so the
    // test stops here.
    ASSERT_NE(c.length, 0u);
    EXPECT_EQ(c.code_point, codepage::Cp437ToUnicode(static_cast<uint8_t>(code)));
    position += c.length;
  }
  EXPECT_EQ(position, text.size());
}

// Length 0 is how DecodeUtf8 reports failure. C0 AF would give 0x2F, which has a one-byte form; F4
// 90 80 80 would give 0x110000, one past the limit.
TEST(Cp437Test, BadUtf8IsRecognised) {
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
}

TEST(Cp437Test, ToUtf8ShowsGlyphs) {
  // The length 8 is needed because the bytes hold a zero, where a plain C string would end after
  // four characters. Code 0 comes out as a space.
  EXPECT_EQ(makebook::Cp437ToUtf8(std::string("\x01\xC9\xCD\xBB\x00x\xE1\xFF", 8)),
            "☺╔═╗ xß\u00A0");
}

}  // namespace
