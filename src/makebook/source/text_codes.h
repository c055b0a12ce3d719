// The codes of a stored text line that a book source spells its own way: the
// inline forms ("{b}" for the bold-on code, "{{" for "{"), the tab, and the
// codes that a text line cannot hold as the characters they show, anywhere
// (the codes of the line itself) or first (the markers of raw and drawing
// lines). The parser, the decompiler and the Markdown writer read this one
// table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "manuscript/layout.h"
#include "manuscript/manuscript.h"

namespace makebook {

// Where a code may stand in a text line as the character it shows.
enum class CodePlace : uint8_t {
  kAnywhere,  // it shows itself; a form only spells it ("{{")
  kNotFirst,  // anywhere but first, where it marks another kind of line
  kNowhere,   // nowhere: it is a code of the line (emphasis, tab, form feed, end)
};

struct TextCode {
  uint8_t code;
  CodePlace place;
  std::string_view form;  // how a text line of the source writes it; "" when it cannot
  std::string_view role;  // what it is, as the messages about it say
};

inline constexpr std::array<TextCode, 13> kTextCodes = {{
    {manuscript::kBoldOn, CodePlace::kNowhere, "{b}", "that byte is the bold-on code"},
    {manuscript::kBoldOff, CodePlace::kNowhere, "{/b}", "that byte is the bold-off code"},
    {manuscript::kItalicOn, CodePlace::kNowhere, "{i}", "that byte is the italic-on code"},
    {manuscript::kItalicOff, CodePlace::kNowhere, "{/i}", "that byte is the italic-off code"},
    {manuscript::kUnderlineOn, CodePlace::kNowhere, "{u}", "that byte is the underline-on code"},
    {manuscript::kUnderlineOff, CodePlace::kNowhere, "{/u}", "that byte is the underline-off code"},
    {manuscript::kFormFeed, CodePlace::kNowhere, "{ff}", "that byte is the form feed"},
    {'{', CodePlace::kAnywhere, "{{", ""},
    {manuscript::kTab, CodePlace::kNowhere, "\t", "that byte is the tab"},
    {manuscript::layout::kLineEnd, CodePlace::kNowhere, "", "it would end the stored line"},
    {manuscript::kPlainDrawingMarker, CodePlace::kNotFirst, "",
     "that byte marks a plain drawing line"},
    {manuscript::kRawMarker, CodePlace::kNotFirst, "", "that byte marks a raw line"},
    {manuscript::kColouredDrawingMarker, CodePlace::kNotFirst, "",
     "that byte marks a coloured drawing line"},
}};

// The entry of a code, or nullptr for a code that stands for itself and is
// written as its character.
constexpr const TextCode* FindTextCode(uint8_t code) {
  for (const TextCode& t : kTextCodes) {
    if (t.code == code) return &t;
  }
  return nullptr;
}

constexpr CodePlace PlaceOf(uint8_t code) {
  const TextCode* t = FindTextCode(code);
  return t ? t->place : CodePlace::kAnywhere;
}

// How a text line of the source writes a code: its form, or "" for a code
// written as its character (or not at all).
constexpr std::string_view FormOf(uint8_t code) {
  const TextCode* t = FindTextCode(code);
  return t ? t->form : std::string_view();
}

// An inline form: a form in braces ("{b}", "{{"), which the parser looks for
// at every "{" of a text line.
constexpr bool IsInlineForm(const TextCode& t) {
  return t.form.starts_with('{');
}

constexpr bool OneEntryEach() {
  for (size_t i = 0; i < kTextCodes.size(); ++i) {
    for (size_t j = i + 1; j < kTextCodes.size(); ++j) {
      if (kTextCodes[i].code == kTextCodes[j].code) return false;
    }
  }
  return true;
}
static_assert(OneEntryEach(), "a code has one place and one form");

}  // namespace makebook
