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
constexpr std::array<Replacement, 38> kReplacements = {{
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
    {U'\u2212', U"-"},       // minus sign
}};

constexpr bool Sorted() {
  for (size_t i = 1; i < kReplacements.size(); ++i) {
    if (kReplacements[i - 1].from >= kReplacements[i].from) return false;
  }
  return true;
}
static_assert(Sorted(), "the replacements are looked up by halves");

}  // namespace

std::optional<std::u32string_view> Transliteration(char32_t ch) {
  const auto* it = std::lower_bound(kReplacements.begin(), kReplacements.end(), ch,
                                    [](const Replacement& r, char32_t c) { return r.from < c; });
  if (it == kReplacements.end() || it->from != ch) return std::nullopt;
  return it->to;
}

std::string CodePointName(char32_t ch) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  for (uint32_t v = ch; v != 0 || digits.size() < 4; v >>= 4) digits.insert(0, 1, kDigits[v & 15]);
  return "U+" + digits;
}

}  // namespace makebook
