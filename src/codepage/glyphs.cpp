/*
 * Maps screen codes to Unicode glyphs or to ASCII look-alikes; the ASCII side uses tables for
 * codes outside 0x20-0x7E and passes the rest through.
 */
#include "codepage/glyphs.h"

#include <string>
#include <string_view>

#include "codepage/unicode.h"

namespace codepage {
namespace {

// ASCII look-alikes of the codes 0x00-0x1F, 0x7F and 0x80-0xFF.
constexpr std::string_view kControlAscii = " oo*****#o#mfdd*><|!PS-|^v><L-^v";
constexpr char kHouseAscii = '^';
constexpr std::string_view kUpperAscii =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-+++++++++=+"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><||/~o..vn2# ";
// Codes index these strings unchecked, so a lost character would shift look-alikes or overrun.
static_assert(kControlAscii.size() == 32 && kUpperAscii.size() == 128);

}  // namespace

char32_t ShownGlyph(uint8_t code) {
  return code == 0x00 ? U' ' : Cp437ToUnicode(code);
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // Through uint8_t, as char may be signed and 0x82 negative.
  for (const char c : cp437) AppendUtf8(out, ShownGlyph(static_cast<uint8_t>(c)));
  return out;
}

char Cp437ToAscii(uint8_t code) {
  if (code < 0x20) return kControlAscii[code];
  if (code == 0x7F) return kHouseAscii;
  if (code < 0x80) return static_cast<char>(code);
  // 0x82 takes index 2, 'e'.
  return kUpperAscii[code - 0x80u];
}

}  // namespace codepage
