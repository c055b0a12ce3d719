// What Unicode says about the characters of a Markdown text, as utf8proc and
// ICU know it: the composed form of a text, a letter without its accents or
// in ASCII, the kind and script of a character, and the anchor GitHub gives
// a heading.
#pragma once

#include <memory>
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

// ICU's transliterator from Latin to ASCII, open while this lives: opening
// it reads ICU's rules, which is too slow to do for every letter, so a
// conversion opens one.
class LatinToAscii {
 public:
  LatinToAscii();

  // The ASCII letters and digits that ICU writes a Latin letter with, for
  // the letters whose strokes or ligatures no decomposition takes off: "Ł"
  // gives "L", "Œ" "OE", "Þ" "TH". Empty for a letter of another script
  // ("Ж"), for one that has no such form, and when ICU could not open its
  // transliterator.
  std::u32string Of(char32_t letter) const;

 private:
  struct Closer {
    void operator()(void* transliterator) const;
  };
  std::unique_ptr<void, Closer> transliterator_;  // ICU's UTransliterator, or null
};

enum class CharKind : unsigned char {
  kLetter,     // a letter of any script
  kNumber,     // a digit or another number
  kSpace,      // a space between words
  kInvisible,  // a combining mark or a format character: shows nothing alone
  kOther,      // a symbol, punctuation, an emoji, a control character
};
CharKind KindOf(char32_t ch);

// The script of a letter as a reader names it: "Latin", "Greek", "Cyrillic",
// "Chinese", "Korean", "Japanese", "Arabic", ... (ICU's names, but for the
// Chinese, Japanese and Korean scripts); "another script" for a letter that
// Unicode gives no script of its own.
std::string ScriptOf(char32_t letter);

// The anchor that GitHub gives a heading of this text, as a link "#anchor"
// names it: lower-case, letters, digits, "-" and "_" kept, every space a
// "-", everything else dropped ("Basic usage!" gives "basic-usage").
std::string HeadingAnchor(std::string_view utf8);

}  // namespace makebook
