/*
 * Sets how many characters a menu name may have, fewer as the sections grow, and cuts a text to a
 * given room, at a word's end where one is near enough.
 */
#include "makebook/formats/shortened.h"

namespace makebook {
namespace {

constexpr size_t kOneColumn = 16;  // sections a menu of one column shows
constexpr size_t kTwoColumns = 32;

bool IsBlank(char32_t ch) {
  return ch == U' ' || ch == U'\u00A0';
}

// Whether a word ends before ch.
bool EndsWord(char32_t ch) {
  return IsBlank(ch) || std::u32string_view(U",;:.!?)").find(ch) != std::u32string_view::npos;
}

bool EndsBadly(char32_t ch) {
  return IsBlank(ch) || std::u32string_view(U",;:-(").find(ch) != std::u32string_view::npos;
}

}  // namespace

size_t MenuNameRoom(size_t sections) {
  if (sections <= kOneColumn) return 40;
  return sections <= kTwoColumns ? 38 : 22;
}

std::u32string ShortenedAtWord(std::u32string_view text, size_t room) {
  if (text.size() <= room) return std::u32string(text);
  size_t cut = room;
  // With room 12, "Getting started with tables" would be cut inside "started", so the cut falls
  // back to the blank at 7, giving "Getting". With no blank past half the room, the word itself is
  // cut.
  if (!EndsWord(text[room])) {
    size_t blank = room;
    while (blank > room / 2 && !IsBlank(text[blank])) --blank;
    if (blank > room / 2) cut = blank;
  }
  while (cut > 1 && EndsBadly(text[cut - 1])) --cut;
  return std::u32string(text.substr(0, cut));
}

}  // namespace makebook
