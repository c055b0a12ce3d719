// The nearest code page 437 form of the typographic characters that code page
// 437 lacks: curly quotes, dashes, arrows, check marks, the ellipsis, the euro
// sign, the spaces of typesetting. One table, for the book source
// (--transliterate, and the suggestion in the error without it) and for
// Markdown; and a second for the few characters whose codes are control
// bytes, which Markdown keeps out of what reaches files and printers.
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

// The plain form of a character whose code page 437 code is a control byte
// (0x01 to 0x1F), when it has one: "→" gives "->", "•" gives "∙". Every
// character of a replacement has a code from 0x20 on.
std::optional<std::u32string_view> ControlGlyphReplacement(char32_t ch);

// A character's Unicode name in messages: "U+" and at least four hex
// digits (U+00E9, U+1F600).
std::string CodePointName(char32_t ch);

}  // namespace makebook
