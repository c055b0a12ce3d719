// The nearest code page 437 form of the typographic characters that code page
// 437 lacks: curly quotes, dashes, the ellipsis, the euro sign, the spaces
// of typesetting. One table, for the book source (--transliterate, and the
// suggestion in the error without it) and for Markdown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace makebook {

// The replacement of a character without a code page 437 code, when one is
// obvious: "“" gives "\"", "…" gives "...", "€" gives "EUR"; the soft hyphen
// and the zero-width characters give "" (they show nothing). Every character
// of a replacement has a code of its own.
std::optional<std::u32string_view> Transliteration(char32_t ch);

// A character's Unicode name in messages: "U+" and at least four hex
// digits (U+00E9, U+1F600).
std::string CodePointName(char32_t ch);

}  // namespace makebook
