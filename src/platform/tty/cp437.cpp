/*
 * Codes are translated by range: the ranges below 0x20 and from 0x80 up index a glyph table or its
 * ASCII twin, 0x7F has a constant of its own, and the rest are ASCII already. The way back
 * searches the upper glyph table instead of keeping a second, inverse one. Nothing here holds
 * state, so calls may come in any order.
 */
#include "platform/tty/cp437.h"

#include <array>
#include <string_view>

namespace platform::tty {
namespace {

// Glyphs of the codes 0x00-0x1F (0x00 a blank cell).
constexpr std::array<char32_t, 32> kControlGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

constexpr char32_t kHouse = U'\u2302';  // 0x7F

// Glyphs of the codes 0x80-0xFF.
constexpr std::array<char32_t, 128> kUpperGlyphs = {
    // 0x80
    U'Ç',
    U'ü',
    U'é',
    U'â',
    U'ä',
    U'à',
    U'å',
    U'ç',
    U'ê',
    U'ë',
    U'è',
    U'ï',
    U'î',
    U'ì',
    U'Ä',
    U'Å',
    // 0x90
    U'É',
    U'æ',
    U'Æ',
    U'ô',
    U'ö',
    U'ò',
    U'û',
    U'ù',
    U'ÿ',
    U'Ö',
    U'Ü',
    U'¢',
    U'£',
    U'¥',
    U'₧',
    U'ƒ',
    // 0xA0
    U'á',
    U'í',
    U'ó',
    U'ú',
    U'ñ',
    U'Ñ',
    U'ª',
    U'º',
    U'¿',
    U'⌐',
    U'¬',
    U'½',
    U'¼',
    U'¡',
    U'«',
    U'»',
    // 0xB0
    U'░',
    U'▒',
    U'▓',
    U'│',
    U'┤',
    U'╡',
    U'╢',
    U'╖',
    U'╕',
    U'╣',
    U'║',
    U'╗',
    U'╝',
    U'╜',
    U'╛',
    U'┐',
    // 0xC0
    U'└',
    U'┴',
    U'┬',
    U'├',
    U'─',
    U'┼',
    U'╞',
    U'╟',
    U'╚',
    U'╔',
    U'╩',
    U'╦',
    U'╠',
    U'═',
    U'╬',
    U'╧',
    // 0xD0
    U'╨',
    U'╤',
    U'╥',
    U'╙',
    U'╘',
    U'╒',
    U'╓',
    U'╫',
    U'╪',
    U'┘',
    U'┌',
    U'█',
    U'▄',
    U'▌',
    U'▐',
    U'▀',
    // 0xE0
    U'α',
    U'ß',
    U'Γ',
    U'π',
    U'Σ',
    U'σ',
    U'µ',
    U'τ',
    U'Φ',
    U'Θ',
    U'Ω',
    U'δ',
    U'∞',
    U'φ',
    U'ε',
    U'∩',
    // 0xF0
    U'≡',
    U'±',
    U'≥',
    U'≤',
    U'⌠',
    U'⌡',
    U'÷',
    U'≈',
    U'°',
    U'∙',
    U'·',
    U'√',
    U'ⁿ',
    U'²',
    U'■',
    U'\u00A0',
};

// ASCII look-alikes of the same codes.
constexpr std::string_view kControlAscii = " oo*****#o#mfdd*><|!PS-|^v><L-^v";
constexpr char kHouseAscii = '^';
// Each string covers sixteen codes, in step with the blocks of kUpperGlyphs.
constexpr std::string_view kUpperAscii =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-+++++++++=+"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><||/~o..vn2# ";
// One character too few or too many would shift the look-alikes after it to the wrong codes.
static_assert(kControlAscii.size() == 32 && kUpperAscii.size() == 128);

}  // namespace

// A control code comes out as a picture, never as itself: 0x1B gives a left arrow, not an Escape
// that the terminal would act on.
char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 0x20) return kControlGlyphs[code];
  // Has to come before the ASCII test below, which would let 0x7F through as the DEL control
  // character.
  if (code == 0x7F) return kHouse;
  if (code < 0x80) return code;
  return kUpperGlyphs[code - 0x80u];
}

char Cp437ToAscii(uint8_t code) {
  if (code < 0x20) return kControlAscii[code];
  if (code == 0x7F) return kHouseAscii;
  if (code < 0x80) return static_cast<char>(code);
  // For example 0xC4, a horizontal line, is entry 68: the fifth character of the fifth string,
  // '-'.
  return kUpperAscii[code - 0x80u];
}

std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch < 0x80) return static_cast<uint8_t>(ch);
  for (size_t i = 0; i < kUpperGlyphs.size(); ++i) {
    // The position gives the code: é is entry 2, so it becomes 0x82.
    if (kUpperGlyphs[i] == ch) return static_cast<uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

}  // namespace platform::tty
