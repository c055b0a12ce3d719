// The fragment dictionary of the text compression: text byte c in 0x7F..0xFE
// stands for entry c - 0x7F. The values are part of the image format.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace manuscript {

inline constexpr uint8_t kFirstFragmentCode = 0x7F;
inline constexpr uint8_t kLastFragmentCode = 0xFE;

inline constexpr std::array<std::string_view, 128> kFragmentDictionary = {
    " will ", " your ", " have ", " that ", ", and ", " the ", " you ", " and ",  // 7F
    " are ",  "thing",  " with",  ".  Th",  "ation",  " not ", " for ", "s of ",  // 87
    " life",  " from",  "e of ",  "e to ",  " this",  "here ", "other", "they ",  // 8F
    " the",   " to ",   "    ",   " is ",   "ing ",   " of ",  "tion",  " it ",   // 97
    " you",   " in ",   "ever",   " can",   " con",   "ough",  ".  I",  "come",   // 9F
    "ment",   "ence",   "can ",   "all ",   "time",   "ther",  " wor",  " but",   // A7
    ".  ",    " be",    "   ",    "ing",    "ly ",    " a ",   " wh",   "rea",    // AF
    " in",    "ent",    "ter",    "ind",    "he ",    " re",   "and",   "for",    // B7
    "re ",    " ma",    " an",    " we",    "ed ",    " th",   "ist",   " of",    // BF
    " is",    "en ",    "our",    "ess",    "ear",    "one",   " to",   " on",    // C7
    "all",    "ity",    "ust",    "ive",    " it",    "se ",   "s ",    "re",     // CF
    "at",     "in",     "es",     "er",     "se",     " a",    "an",    "e ",     // D7
    "ou",     "th",     "on",     " s",     "de",     "ch",    "t ",    "en",     // DF
    "is",     "ar",     "or",     "al",     "ow",     "no",    "  ",    ", ",     // E7
    "le",     "il",     "li",     "ay",     "om",     "tr",    "y ",    "ld",     // EF
    "as",     "ir",     "it",     "ce",     " m",     "ed",    "to",    "us",     // F7
};

inline constexpr bool IsFragmentCode(uint8_t b) {
  return b >= kFirstFragmentCode && b <= kLastFragmentCode;
}
inline constexpr std::string_view Fragment(uint8_t code) {
  return kFragmentDictionary[code - kFirstFragmentCode];
}

}  // namespace manuscript
