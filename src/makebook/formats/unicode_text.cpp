#include "makebook/formats/unicode_text.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "makebook/source/utf8.h"

namespace makebook {
namespace {

struct FreeDeleter {
  void operator()(utf8proc_uint8_t* p) const { std::free(p); }
};

// The Unicode blocks of the scripts that documents are written in, by their
// first character; a letter belongs to the last block that starts at or
// before it and ends after it.
struct ScriptBlock {
  char32_t first;
  char32_t last;
  std::string_view script;
};

constexpr std::array<ScriptBlock, 45> kScriptBlocks = {{
    {0x0000, 0x024F, "Latin"},     {0x0370, 0x03FF, "Greek"},      {0x0400, 0x052F, "Cyrillic"},
    {0x0530, 0x058F, "Armenian"},  {0x0590, 0x05FF, "Hebrew"},     {0x0600, 0x06FF, "Arabic"},
    {0x0700, 0x074F, "Syriac"},    {0x0750, 0x077F, "Arabic"},     {0x0780, 0x07BF, "Thaana"},
    {0x08A0, 0x08FF, "Arabic"},    {0x0900, 0x097F, "Devanagari"}, {0x0980, 0x09FF, "Bengali"},
    {0x0A00, 0x0A7F, "Gurmukhi"},  {0x0A80, 0x0AFF, "Gujarati"},   {0x0B00, 0x0B7F, "Oriya"},
    {0x0B80, 0x0BFF, "Tamil"},     {0x0C00, 0x0C7F, "Telugu"},     {0x0C80, 0x0CFF, "Kannada"},
    {0x0D00, 0x0D7F, "Malayalam"}, {0x0D80, 0x0DFF, "Sinhala"},    {0x0E00, 0x0E7F, "Thai"},
    {0x0E80, 0x0EFF, "Lao"},       {0x0F00, 0x0FFF, "Tibetan"},    {0x1000, 0x109F, "Myanmar"},
    {0x10A0, 0x10FF, "Georgian"},  {0x1100, 0x11FF, "Korean"},     {0x1200, 0x139F, "Ethiopic"},
    {0x13A0, 0x13FF, "Cherokee"},  {0x1780, 0x17FF, "Khmer"},      {0x1800, 0x18AF, "Mongolian"},
    {0x1C80, 0x1C8F, "Cyrillic"},  {0x1E00, 0x1EFF, "Latin"},      {0x1F00, 0x1FFF, "Greek"},
    {0x2C60, 0x2C7F, "Latin"},     {0x2DE0, 0x2DFF, "Cyrillic"},   {0x3040, 0x30FF, "Japanese"},
    {0x3100, 0x312F, "Chinese"},   {0x3130, 0x318F, "Korean"},     {0x3400, 0x4DBF, "Chinese"},
    {0x4E00, 0x9FFF, "Chinese"},   {0xA640, 0xA69F, "Cyrillic"},   {0xA720, 0xA7FF, "Latin"},
    {0xAC00, 0xD7AF, "Korean"},    {0xF900, 0xFAFF, "Chinese"},    {0x20000, 0x3FFFF, "Chinese"},
}};

constexpr bool Sorted() {
  for (size_t i = 1; i < kScriptBlocks.size(); ++i) {
    if (kScriptBlocks[i - 1].last >= kScriptBlocks[i].first) return false;
  }
  return true;
}
static_assert(Sorted(), "the blocks are looked up by halves");

utf8proc_category_t CategoryOf(char32_t ch) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(ch));
}

}  // namespace

std::u32string ComposedText(std::string_view utf8) {
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                   static_cast<utf8proc_ssize_t>(utf8.size()), &composed,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  const std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owned(composed);
  const std::string_view text = length >= 0
                                    ? std::string_view(reinterpret_cast<const char*>(composed),
                                                       static_cast<size_t>(length))
                                    : utf8;  // not UTF-8 throughout: the characters as they stand
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const Utf8Char u = DecodeUtf8(text, i);
    out.push_back(u.length == 0 ? U'\uFFFD' : u.code_point);
    i += std::max<size_t>(u.length, 1);
  }
  return out;
}

std::u32string WithoutMarks(char32_t ch) {
  std::array<utf8proc_int32_t, 32> parts{};
  const utf8proc_ssize_t n =
      utf8proc_decompose_char(static_cast<utf8proc_int32_t>(ch), parts.data(), parts.size(),
                              static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT |
                                                             UTF8PROC_STRIPMARK | UTF8PROC_LUMP),
                              nullptr);
  if (n <= 0 || static_cast<size_t>(n) > parts.size()) return {};
  std::u32string out(parts.begin(), parts.begin() + n);
  return out == std::u32string(1, ch) ? std::u32string() : out;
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

std::string_view ScriptOf(char32_t letter) {
  const auto* it = std::upper_bound(kScriptBlocks.begin(), kScriptBlocks.end(), letter,
                                    [](char32_t ch, const ScriptBlock& b) { return ch < b.first; });
  if (it == kScriptBlocks.begin() || letter > (it - 1)->last) return "another script";
  return (it - 1)->script;
}

std::string HeadingAnchor(std::string_view utf8) {
  std::string out;
  for (char32_t ch : ComposedText(utf8)) {
    if (ch == U' ') {
      out += '-';
      continue;
    }
    const utf8proc_category_t category = CategoryOf(ch);
    const bool kept = ch == U'-' || category == UTF8PROC_CATEGORY_PC ||
                      KindOf(ch) == CharKind::kLetter || KindOf(ch) == CharKind::kNumber ||
                      (category >= UTF8PROC_CATEGORY_MN && category <= UTF8PROC_CATEGORY_ME);
    if (kept) AppendUtf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<int32_t>(ch))));
  }
  return out;
}

}  // namespace makebook
