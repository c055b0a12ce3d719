/*
 * Answers questions about characters and headings from the tables of utf8proc and ICU. The free
 * functions keep no state; LatinToAscii holds an open ICU transliterator for as long as it lives.
 * HeadingAnchor composes its text with ComposedText, then keeps or drops each character by its
 * category. When a library call fails, the caller gets an empty string, the uncomposed text or
 * "another script", not an error.
 */
#include "makebook/formats/unicode_text.h"

#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <unicode/utrans.h>
#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "makebook/source/utf8.h"

namespace makebook {
namespace {

// utf8proc_map allocates its result with malloc, so it has to go back through free, not delete.
struct FreeDeleter {
  void operator()(utf8proc_uint8_t* p) const { std::free(p); }
};

utf8proc_category_t CategoryOf(char32_t ch) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(ch));
}

}  // namespace

std::u32string ComposedText(std::string_view utf8) {
  utf8proc_uint8_t* composed = nullptr;
  // The size is passed because a view need not end in a zero byte. On failure the length is
  // negative and composed stays null.
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                   static_cast<utf8proc_ssize_t>(utf8.size()), &composed,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  const std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owned(composed);
  // One malformed sequence sends the whole text down the second path, so sound accents elsewhere
  // in it stay uncomposed too.
  const std::string_view text = length >= 0
                                    ? std::string_view(reinterpret_cast<const char*>(composed),
                                                       static_cast<size_t>(length))
                                    : utf8;  // not UTF-8 throughout: the characters as they stand
  return Utf8Chars(text);
}

std::u32string WithoutMarks(char32_t ch) {
  std::array<utf8proc_int32_t, 32> parts{};
  const utf8proc_ssize_t n =
      utf8proc_decompose_char(static_cast<utf8proc_int32_t>(ch), parts.data(), parts.size(),
                              static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT |
                                                             UTF8PROC_STRIPMARK | UTF8PROC_LUMP),
                              nullptr);
  // A count above 32 is the room needed, not a length that was written. Zero comes from a lone
  // combining mark, which stripping leaves empty.
  if (n <= 0 || static_cast<size_t>(n) > parts.size()) return {};
  std::u32string out(parts.begin(), parts.begin() + n);
  return out == std::u32string(1, ch) ? std::u32string() : out;
}

LatinToAscii::LatinToAscii() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<void, Closer> opened(
      utrans_openU(u"Latin-ASCII", -1, UTRANS_FORWARD, nullptr, 0, nullptr, &status));
  if (U_SUCCESS(status)) transliterator_ = std::move(opened);
}

void LatinToAscii::Closer::operator()(void* transliterator) const {
  utrans_close(static_cast<UTransliterator*>(transliterator));
}

std::u32string LatinToAscii::Of(char32_t letter) const {
  UErrorCode status = U_ZERO_ERROR;
  const auto code = static_cast<UChar32>(letter);
  if (!transliterator_ || uscript_getScript(code, &status) != USCRIPT_LATIN) return {};
  std::array<UChar, 16> text{};  // room for what ICU writes a letter with
  int32_t length = 0;
  UBool too_long = false;
  U16_APPEND(text.data(), length, static_cast<int32_t>(text.size()), code, too_long);
  int32_t limit = length;
  // ICU rewrites the buffer in place and updates length, from 1 to 2 for "Œ". A result that
  // outgrows the 16 units sets a failure status.
  utrans_transUChars(static_cast<const UTransliterator*>(transliterator_.get()), text.data(),
                     &length, static_cast<int32_t>(text.size()), 0, &limit, &status);
  if (too_long || U_FAILURE(status) || length <= 0) return {};
  const std::u32string out(text.begin(), text.begin() + length);
  // The range test must come before the cast, which would cut an unchanged "Ł" (U+0141) to 0x41,
  // an "A". It also turns away surrogates, so copying UTF-16 units one by one into out is enough.
  const bool plain = std::all_of(out.begin(), out.end(), [](char32_t ch) {
    return ch < 0x80 && std::isalnum(static_cast<unsigned char>(ch));
  });
  return plain ? out : std::u32string();
}

CharKind KindOf(char32_t ch) {
  switch (CategoryOf(ch)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
      return CharKind::kLetter;
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return CharKind::kNumber;
    // Unicode counts a tab or line feed as a control character, so those become kOther, while a
    // no-break space is a kSpace.
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return CharKind::kSpace;
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_CF:
      return CharKind::kInvisible;
    default:
      return CharKind::kOther;
  }
}

std::string ScriptOf(char32_t letter) {
  UErrorCode status = U_ZERO_ERROR;
  UScriptCode script = uscript_getScript(static_cast<UChar32>(letter), &status);
  if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED) {
    // A letter that some scripts share ("ー" of Hiragana and Katakana) is
    // counted with the first of them.
    std::array<UScriptCode, 32> shared{};
    const int32_t n = uscript_getScriptExtensions(static_cast<UChar32>(letter), shared.data(),
                                                  static_cast<int32_t>(shared.size()), &status);
    if (U_SUCCESS(status) && n > 0) script = shared[0];
  }
  if (U_FAILURE(status)) return "another script";
  switch (script) {
    // The script does not tell the language: a Han character in a Japanese text is called Chinese
    // too.
    case USCRIPT_HAN:
    case USCRIPT_BOPOMOFO:
      return "Chinese";
    case USCRIPT_HANGUL:
      return "Korean";
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
      return "Japanese";
    case USCRIPT_COMMON:
    case USCRIPT_INHERITED:
    case USCRIPT_UNKNOWN:
      return "another script";
    default:
      break;
  }
  const char* name = uscript_getName(script);
  std::string out = name ? name : "another script";
  std::replace(out.begin(), out.end(), '_', ' ');  // "Canadian_Aboriginal"
  return out;
}

// Each space gives its own "-", even beside a dropped character: "A & B" becomes "a--b". Equal
// headings get equal anchors, as no count is kept.
std::string HeadingAnchor(std::string_view utf8) {
  std::string out;
  for (char32_t ch : ComposedText(utf8)) {
    if (ch == U' ') {
      out += '-';
      continue;
    }
    const utf8proc_category_t category = CategoryOf(ch);
    // Marks are tested by category because kInvisible would also let format characters through,
    // such as the zero-width joiner. The range relies on utf8proc numbering Mn, Mc and Me in a
    // row.
    const bool kept = ch == U'-' || category == UTF8PROC_CATEGORY_PC ||
                      KindOf(ch) == CharKind::kLetter || KindOf(ch) == CharKind::kNumber ||
                      (category >= UTF8PROC_CATEGORY_MN && category <= UTF8PROC_CATEGORY_ME);
    if (kept) AppendUtf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<int32_t>(ch))));
  }
  return out;
}

}  // namespace makebook
