// Code page 437 and UTF-8: the book source is UTF-8, the book is code page
// 437 (the characters of its codes are codepage/unicode.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/glyphs.h"
#include "codepage/unicode.h"

namespace makebook {

// The code page 437 byte of a source character, when it has one: the code of
// the character (ASCII, the control codes included, is itself, so U+0009 and
// U+2022 both give their byte), and β and μ taken for ß (0xE1) and µ (0xE6),
// the glyphs that stand for them.
std::optional<uint8_t> Cp437Code(char32_t ch);

// One character of a UTF-8 text: its code point and how many bytes it takes;
// length 0 marks a byte sequence that is not UTF-8 (bad lead or continuation
// byte, overlong form, surrogate, above U+10FFFF, cut short).
struct Utf8Char {
  char32_t code_point = 0;
  size_t length = 0;
};
Utf8Char DecodeUtf8(std::string_view text, size_t position);

// Calls visit(ch) for every character of a UTF-8 text in turn, U+FFFD for
// each byte that begins no UTF-8 character.
template <typename Visit>
void ForEachUtf8Char(std::string_view text, Visit visit) {
  for (size_t i = 0; i < text.size();) {
    const Utf8Char u = DecodeUtf8(text, i);
    visit(u.length == 0 ? U'\uFFFD' : u.code_point);
    i += u.length == 0 ? 1 : u.length;
  }
}

// The characters of a UTF-8 text, as ForEachUtf8Char reads them.
std::u32string Utf8Chars(std::string_view text);

// Code point to UTF-8, and code page 437 text shown in UTF-8 (0x00 as a
// space, for printing).
using codepage::AppendUtf8;
using codepage::Cp437ToUtf8;

}  // namespace makebook
