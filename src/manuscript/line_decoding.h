// Decoding of stored lines: the kind of a line, the runs of a drawing line
// and the plain text of a line. Each decoder reads the book and returns its
// result; nothing is left in the book, so the page display, the search, the
// output and the link check call them side by side.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "manuscript/manuscript.h"

namespace manuscript {

// A text line, or a drawing line of runs with (coloured) or without an
// attribute each.
enum class LineKind { kText, kColouredDrawing, kPlainDrawing };
constexpr bool IsDrawing(LineKind kind) {
  return kind != LineKind::kText;
}
// The kind of the line whose first byte is at position.
LineKind ClassifyLine(const Manuscript& m, uint16_t position);
// The kind LineText reads line n as (a line past LineCount is text).
LineKind KindOfLine(const Manuscript& m, uint16_t n);

// One run of a drawing line: count copies of ch in attr.
struct Run {
  uint8_t attr = 0x07;
  uint8_t ch = ' ';
  uint8_t count = 0;
  friend bool operator==(const Run&, const Run&) = default;
};
// Reads one run of a line of that kind at position, which moves past it;
// normal_attr is the attribute of the runs of a plain drawing line. Nothing
// at a line end (nothing is read), and nothing for an incomplete run (a line
// end where one of its bytes, or an escape's third byte, belongs): position
// is then left on that line end, and the run is neither drawn nor added to
// text.
std::optional<Run> DecodeRun(const Manuscript& m, uint16_t& position, LineKind kind,
                             uint8_t normal_attr);

// The plain text of line n, at most 255 characters (code page 437 bytes):
// dictionary fragments expanded, a tab as eight spaces, the emphasis codes
// kept or dropped, the hidden prefixes kept. LineTextInto fills text (whose
// room is reused) with the same.
std::string LineText(const Manuscript& m, uint16_t n, bool keep_codes);
void LineTextInto(const Manuscript& m, uint16_t n, bool keep_codes, std::string& text);

// ---- Plain text through a byte map ------------------------------------------

inline constexpr size_t kLineTextMost = 255;

// A line's plain text in a buffer of its own, with room for the reader to
// copy eight characters at a time past the text's end.
struct PlainChars {
  std::array<char, kLineTextMost + 8> chars;
  size_t size = 0;
  std::string_view View() const { return {chars.data(), size}; }
};

// Every character of the plain text through a byte map, worked out once for
// each stored byte of a text line (up to eight characters: a tab's spaces, a
// fragment, the byte itself, or nothing for a dropped emphasis code), so
// that a caller reading many lines (the search, folding case) pays for the
// map once and not on every character.
using ByteMap = std::array<uint8_t, 256>;
struct PlainTextMap {
  struct Pieces {
    std::array<std::array<char, 8>, 256> chars{};  // the byte's characters, mapped
    std::array<uint8_t, 256> size{};               // how many of them count
  };
  ByteMap map{};  // for the runs of drawing lines
  Pieces without_fragments;
  Pieces with_fragments;
};
PlainTextMap MakePlainTextMap(const ByteMap& map, bool keep_codes);

// A reader of many lines of one book through a map: what is the same for
// every line (the line count, whether the dictionary is used) is read once.
struct PlainLineReader {
  const Manuscript* book = nullptr;
  const PlainTextMap* map = nullptr;
  uint16_t line_count = 0;
  bool dictionary = false;
};
PlainLineReader PlainLinesOf(const Manuscript& m, const PlainTextMap& map);

// LineText(m, n, keep codes of the map) with each character through the
// map, into text.
void ReadPlainLine(const PlainLineReader& r, uint16_t n, PlainChars& text);

// ---- The shown line ---------------------------------------------------------

// The emphasis in force in a text line. It starts as normal on every line;
// each code sets it, every "off" code back to normal (nothing nests).
enum class Emphasis : uint8_t { kNormal, kBold, kItalic, kUnderline };
constexpr Emphasis EmphasisOf(uint8_t code) {
  switch (code) {
    case kBoldOn:
      return Emphasis::kBold;
    case kItalicOn:
      return Emphasis::kItalic;
    case kUnderlineOn:
      return Emphasis::kUnderline;
    default:
      return Emphasis::kNormal;
  }
}

// One item of a line as it is shown, with the columns it takes. Only the
// fields of its kind are meaningful (kind, columns and emphasis always).
struct ShownItem {
  enum class Kind : uint8_t {
    kMargin,         // the LeftMargin blank columns before a text line
    kText,           // characters that show themselves, one column each
    kFragment,       // a dictionary fragment, shown whole or not at all
    kTabBlanks,      // a tab: eight blank columns
    kFormFeedBlank,  // a form feed: one blank column
    kPageBreak,      // the page-break mark "~": no column
    kEmphasis,       // an emphasis code: sets the emphasis of what follows; no column
    kRun,            // a run of a drawing line: run.count columns
  };
  Kind kind = Kind::kText;
  int columns = 0;
  Emphasis emphasis = Emphasis::kNormal;  // in force for the item (the new one for kEmphasis)
  uint8_t code = 0;       // the stored byte of a one-byte item (tab, form feed, "~", emphasis)
  std::string_view text;  // kText and kFragment
  Run run;                // kRun
};

// Where the reading of a line's items stands.
struct ItemReader {
  uint32_t p = 0;  // the next stored byte
  LineKind kind = LineKind::kText;
  bool fragments = false;      // the bytes 0x7F..0xFE stand for dictionary fragments
  uint8_t normal_attr = 0x07;  // the attribute of a plain drawing line's runs
  int margin = -1;             // the margin still to come first, or -1
  Emphasis emphasis = Emphasis::kNormal;
};

// The reader of line n (1..LineCount) as it is shown: for a drawing line its
// runs, for a text line its margin and then its items after the hidden
// prefix. The raw marker is looked for first, then a drawing marker after it.
ItemReader ShownItemsOf(const Manuscript& m, uint16_t n, uint8_t normal_attr);

// Where the shown part of a text line begins when its bytes (after a raw
// marker) start at p: after "-C-", or after the first "]" of an execute link
// "[X..." (at the line end when the link has none).
uint32_t HiddenPrefixEnd(const Manuscript& m, uint32_t p);

namespace internal {

// Per byte of a text line, whether it shows itself in one column: bit 0 in a
// line without dictionary fragments, bit 1 in a line with them.
inline constexpr std::array<uint8_t, 256> kShowsItself = [] {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    const bool plain = byte != layout::kLineEnd && byte != kTab && byte != kFormFeed &&
                       byte != kPageBreakMark && !IsEmphasisCode(byte);
    table[byte] = static_cast<uint8_t>((plain ? 1 : 0) | (plain && !IsFragmentCode(byte) ? 2 : 0));
  }
  return table;
}();

inline bool ShowsItself(uint8_t b, bool fragments) {
  return (kShowsItself[b] >> (fragments ? 1 : 0) & 1) != 0;
}

// The item of a text byte that stands for something else than itself: a tab,
// a form feed, "~", an emphasis code (which sets the reader's emphasis) or a
// dictionary code.
inline void CodeItem(uint8_t b, ItemReader& r, ShownItem& item) {
  using Kind = ShownItem::Kind;
  item.code = b;
  item.columns = 0;
  if (b == kTab) {
    item.kind = Kind::kTabBlanks;
    item.columns = 8;
  } else if (b == kFormFeed) {
    item.kind = Kind::kFormFeedBlank;
    item.columns = 1;
  } else if (b == kPageBreakMark) {
    item.kind = Kind::kPageBreak;
  } else if (IsEmphasisCode(b)) {
    item.kind = Kind::kEmphasis;
    item.emphasis = r.emphasis = EmphasisOf(b);
  } else {
    item.kind = Kind::kFragment;
    item.text = Fragment(b);
    item.columns = static_cast<int>(item.text.size());
  }
}

inline bool NextRunItem(const Manuscript& m, ItemReader& r, ShownItem& item) {
  auto p = static_cast<uint16_t>(r.p);
  const std::optional<Run> run = DecodeRun(m, p, r.kind, r.normal_attr);
  r.p = p;
  if (!run) return false;
  item.kind = ShownItem::Kind::kRun;
  item.columns = run->count;
  item.emphasis = Emphasis::kNormal;
  item.run = *run;
  return true;
}

}  // namespace internal

// The next item of the line into item; false at the line end (and at an
// incomplete run, which ends a drawing line). Consecutive characters that
// show themselves come as one kText item.
inline bool NextItem(const Manuscript& m, ItemReader& r, ShownItem& item) {
  if (IsDrawing(r.kind)) return internal::NextRunItem(m, r, item);
  item.emphasis = r.emphasis;
  if (r.margin >= 0) {
    item.kind = ShownItem::Kind::kMargin;
    item.columns = r.margin;
    r.margin = -1;
    return true;
  }
  const uint8_t b = TextByte(m, r.p);
  if (b == layout::kLineEnd) return false;
  if (internal::ShowsItself(b, r.fragments)) {
    uint32_t end = r.p + 1;
    while (internal::ShowsItself(TextByte(m, end), r.fragments)) ++end;
    item.kind = ShownItem::Kind::kText;
    item.text = {reinterpret_cast<const char*>(m.block.data()) + r.p, end - r.p};
    item.columns = static_cast<int>(end - r.p);
    r.p = end;
    return true;
  }
  ++r.p;
  internal::CodeItem(b, r, item);
  return true;
}

// Calls visit(const ShownItem&) for each item the reader gives, in order,
// while visit returns true.
template <class Visit>
void ForEachItem(const Manuscript& m, ItemReader r, Visit&& visit) {
  ShownItem item;
  while (NextItem(m, r, item) && visit(std::as_const(item))) {
  }
}

// Calls visit(const ShownItem&) for each item of line n as it is shown
// (ShownItemsOf), while visit returns true.
template <class Visit>
void ForEachShownItem(const Manuscript& m, uint16_t n, uint8_t normal_attr, Visit&& visit) {
  ForEachItem(m, ShownItemsOf(m, n, normal_attr), visit);
}

}  // namespace manuscript
