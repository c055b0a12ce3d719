#include "makebook/source/transliterate.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace makebook {
namespace {

struct Replacement {
  char32_t from;
  std::u32string_view to;
};

// Sorted by the character replaced.
constexpr std::array<Replacement, 47> kReplacements = {{
    {U'\u00A9', U"(c)"},     // ©
    {U'\u00AD', U""},        // soft hyphen
    {U'\u00AE', U"(R)"},     // ®
    {U'\u00D7', U"x"},       // ×
    {U'\u2002', U" "},       // en space
    {U'\u2003', U" "},       // em space
    {U'\u2004', U" "},       // three-per-em space
    {U'\u2005', U" "},       // four-per-em space
    {U'\u2006', U" "},       // six-per-em space
    {U'\u2007', U"\u00A0"},  // figure space: no break
    {U'\u2008', U" "},       // punctuation space
    {U'\u2009', U" "},       // thin space
    {U'\u200A', U" "},       // hair space
    {U'\u200B', U""},        // zero-width space
    {U'\u200C', U""},        // zero-width non-joiner
    {U'\u200D', U""},        // zero-width joiner
    {U'\u2010', U"-"},       // hyphen
    {U'\u2011', U"-"},       // non-breaking hyphen
    {U'\u2012', U"-"},       // figure dash
    {U'\u2013', U"-"},       // en dash
    {U'\u2014', U"-"},       // em dash
    {U'\u2015', U"-"},       // horizontal bar
    {U'\u2018', U"'"},       // ‘
    {U'\u2019', U"'"},       // ’
    {U'\u201A', U"'"},       // ‚
    {U'\u201B', U"'"},       // ‛
    {U'\u201C', U"\""},      // “
    {U'\u201D', U"\""},      // ”
    {U'\u201E', U"\""},      // „
    {U'\u201F', U"\""},      // ‟
    {U'\u2026', U"..."},     // …
    {U'\u202F', U"\u00A0"},  // narrow no-break space
    {U'\u2039', U"<"},       // ‹
    {U'\u203A', U">"},       // ›
    {U'\u2060', U""},        // word joiner
    {U'\u20AC', U"EUR"},     // €
    {U'\u2122', U"TM"},      // ™
    {U'\u21D0', U"<="},      // ⇐
    {U'\u21D2', U"=>"},      // ⇒
    {U'\u21D4', U"<=>"},     // ⇔
    {U'\u2212', U"-"},       // minus sign
    {U'\u2705', U"\u221A"},  // ✅ as √
    {U'\u2713', U"\u221A"},  // ✓ as √
    {U'\u2714', U"\u221A"},  // ✔ as √
    {U'\u2717', U"x"},       // ✗
    {U'\u2718', U"x"},       // ✘
    {U'\u274C', U"x"},       // ❌
}};

// The characters whose codes are control bytes and that have a plain form,
// sorted by the character replaced.
constexpr std::array<Replacement, 5> kControlGlyphs = {{
    {U'\u2022', U"\u2219"},  // • as ∙
    {U'\u203C', U"!!"},      // ‼
    {U'\u2190', U"<-"},      // ←
    {U'\u2192', U"->"},      // →
    {U'\u2194', U"<->"},     // ↔
}};

template <size_t n>
constexpr bool Sorted(const std::array<Replacement, n>& table) {
  for (size_t i = 1; i < table.size(); ++i) {
    if (table[i - 1].from >= table[i].from) return false;
  }
  return true;
}
static_assert(Sorted(kReplacements) && Sorted(kControlGlyphs),
              "the replacements are looked up by halves");

template <size_t n>
std::optional<std::u32string_view> Find(const std::array<Replacement, n>& table, char32_t ch) {
  const auto* it = std::lower_bound(table.begin(), table.end(), ch,
                                    [](const Replacement& r, char32_t c) { return r.from < c; });
  if (it == table.end() || it->from != ch) return std::nullopt;
  return it->to;
}

}  // namespace

std::optional<std::u32string_view> Transliteration(char32_t ch) {
  return Find(kReplacements, ch);
}

std::optional<std::u32string_view> ControlGlyphReplacement(char32_t ch) {
  return Find(kControlGlyphs, ch);
}

std::string CodePointName(char32_t ch) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  for (uint32_t v = ch; v != 0 || digits.size() < 4; v >>= 4) digits.insert(0, 1, kDigits[v & 15]);
  return "U+" + digits;
}

}  // namespace makebook
