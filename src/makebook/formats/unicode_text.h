// What Unicode says about the characters of a Markdown text, as utf8proc
// knows it: the composed form of a text, a letter without its accents, the
// kind and script of a character, and the anchor GitHub gives a heading.
#pragma once

#include <string>
#include <string_view>

namespace makebook {

// The characters of a UTF-8 text, composed (Unicode's form C), so that "e"
// followed by a combining acute is the one letter "é". A byte sequence that
// is not UTF-8 is U+FFFD.
std::u32string ComposedText(std::string_view utf8);

// The character taken apart into its base and its marks, the marks dropped,
// compatibility forms and look-alike punctuation made plain: "ř" gives "r",
// "ﬁ" "fi", "³" "3", "Ａ" "A", "⁄" "/". Empty when that changes nothing (so
// "Ł", whose stroke is no mark, and "Ж" give "").
std::u32string WithoutMarks(char32_t ch);

enum class CharKind : unsigned char {
  kLetter,     // a letter of any script
  kNumber,     // a digit or another number
  kSpace,      // a space between words
  kInvisible,  // a combining mark or a format character: shows nothing alone
  kOther,      // a symbol, punctuation, an emoji, a control character
};
CharKind KindOf(char32_t ch);

// The script of a letter as a reader names it: "Latin", "Greek", "Cyrillic",
// "Chinese", "Korean", "Japanese", "Arabic", ...; "another script" for one
// without a name here.
std::string_view ScriptOf(char32_t letter);

// The anchor that GitHub gives a heading of this text, as a link "#anchor"
// names it: lower-case, letters, digits, "-" and "_" kept, every space a
// "-", everything else dropped ("Basic usage!" gives "basic-usage").
std::string HeadingAnchor(std::string_view utf8);

}  // namespace makebook
