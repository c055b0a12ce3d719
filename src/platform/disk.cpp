/*
 * Compares file names with only a to z folded, by hand and so in any locale, and turns code page
 * 437 text into UTF-8.
 */
#include "platform/disk.h"

#include <algorithm>

#include "codepage/glyphs.h"

namespace platform {
namespace {

char Folded(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  // The sizes come first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Folded(x) == Folded(y); });
}

std::string SystemText(std::string_view codes) {
  return codepage::Cp437ToUtf8(codes);
}

}  // namespace platform
