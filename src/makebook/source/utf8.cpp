/*
 * Decodes UTF-8 strictly, one character per call, and finds the code page 437 byte of a character.
 */
#include "makebook/source/utf8.h"

#include "codepage/unicode.h"

namespace makebook {

std::optional<uint8_t> Cp437Code(char32_t ch) {
  if (ch == U'β') return 0xE1;  // for ß
  if (ch == U'μ') return 0xE6;  // for µ
  return codepage::UnicodeToCp437(ch);
}

Utf8Char DecodeUtf8(std::string_view text, size_t position) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[position + i]); };
  // This read has no bounds check, so position must be below text.size().
  const uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t cp = 0;
  char32_t smallest = 0;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, smallest = 0x10000;
  } else {
    return {};
  }
  if (position + length > text.size()) return {};
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // E0 80 80 passes the checks above but gives 0, below the 0x800 that three bytes start at, so it
  // is refused as overlong.
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, length};
}

std::u32string Utf8Chars(std::string_view text) {
  std::u32string out;
  ForEachUtf8Char(text, [&](char32_t ch) { out.push_back(ch); });
  return out;
}

}  // namespace makebook
