#include "manuscript/line_decoding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace manuscript {

namespace {

constexpr uint8_t kDefaultAttr = 0x07;  // runs of a plain line; LineText drops it

// The value an escape 0x00 0x00 d stands for.
uint8_t EscapedValue(uint8_t d) {
  switch (d) {
    case '1':
      return 0x09;
    case '2':
      return 0x0A;
    case '3':
      return 0x0D;
    case '4':
      return 0x1A;
    case '5':
      return 0x1B;
    default:
      return 0x00;
  }
}

// Reads one byte of a run at p, escaped (0x00 0x00 d) or single, and moves p
// past it. A line end where the byte or the escape's third byte belongs ends
// the line: p is left on it and the result is false.
bool ReadRunByte(const Manuscript& m, uint16_t& p, uint8_t& value) {
  const uint8_t b = TextByte(m, p);
  if (b == layout::kLineEnd) return false;
  if (b == 0x00 && TextByte(m, p + 1u) == 0x00) {
    const uint8_t d = TextByte(m, p + 2u);
    if (d == layout::kLineEnd) {
      p = static_cast<uint16_t>(p + 2);
      return false;
    }
    value = EscapedValue(d);
    p = static_cast<uint16_t>(p + 3);
    return true;
  }
  value = b;
  p = static_cast<uint16_t>(p + 1);
  return true;
}

// What each byte of a text line adds to its plain text, through the map: a
// tab eight spaces, a dictionary code its fragment (where fragments apply),
// an emphasis code itself or (dropped) nothing, any other byte itself.
constexpr PlainTextMap::Pieces MakePieces(const ByteMap& map, bool fragments, bool keep_codes) {
  PlainTextMap::Pieces pieces;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    std::array<char, 8>& chars = pieces.chars[byte];
    uint8_t& size = pieces.size[byte];
    if (byte == layout::kLineEnd || (IsEmphasisCode(byte) && !keep_codes)) continue;
    const char itself[1] = {static_cast<char>(byte)};  // "~", a form feed, a kept code
    std::string_view text(itself, 1);
    if (byte == kTab) text = "        ";
    if (fragments && IsFragmentCode(byte)) text = Fragment(byte);
    for (char ch : text) chars[size++] = static_cast<char>(map[static_cast<uint8_t>(ch)]);
  }
  return pieces;
}

constexpr PlainTextMap BuildPlainTextMap(const ByteMap& map, bool keep_codes) {
  return {map, MakePieces(map, false, keep_codes), MakePieces(map, true, keep_codes)};
}

constexpr ByteMap kSameByte = [] {
  ByteMap map{};
  for (int b = 0; b < 256; ++b) map[b] = static_cast<uint8_t>(b);
  return map;
}();

// LineText's own maps: each character itself, codes dropped or kept.
constexpr std::array<PlainTextMap, 2> kPlainText = {BuildPlainTextMap(kSameByte, false),
                                                    BuildPlainTextMap(kSameByte, true)};

// The runs of a drawing line as plain text, through the map, cut at
// kLineTextMost characters.
void RunsInto(const Manuscript& m, const ItemReader& r, const ByteMap& map, PlainChars& text) {
  ForEachItem(m, r, [&](const ShownItem& item) {
    const size_t count = std::min<size_t>(item.run.count, kLineTextMost - text.size);
    std::fill_n(text.chars.data() + text.size, count,
                static_cast<char>(map[Printable(item.run.ch)]));
    text.size += count;
    return text.size < kLineTextMost;
  });
}

// The plain text of the text line whose bytes start at p. Each byte's
// characters are copied whole, eight at a time, and only their number
// counts; the text has room for the last copy to run past its end.
void TextLineInto(const Manuscript& m, uint32_t p, const PlainTextMap::Pieces& pieces,
                  PlainChars& text) {
  const size_t end = std::min(layout::kTextSize, m.block.size());
  text.size = 0;
  if (p >= end) return;
  char* const out = text.chars.data();
  size_t size = 0;
  for (const uint8_t *at = m.block.data() + p, *stop = m.block.data() + end; at < stop; ++at) {
    const uint8_t b = *at;
    if (b == layout::kLineEnd) break;
    std::memcpy(out + size, pieces.chars[b].data(), 8);
    size += pieces.size[b];
    if (size >= kLineTextMost) {
      size = kLineTextMost;
      break;
    }
  }
  text.size = size;
}

}  // namespace

LineKind ClassifyLine(const Manuscript& m, uint16_t position) {
  const uint8_t first = TextByte(m, position);
  if (first == kColouredDrawingMarker) return LineKind::kColouredDrawing;
  if (first == kPlainDrawingMarker) return LineKind::kPlainDrawing;
  return LineKind::kText;
}

LineKind KindOfLine(const Manuscript& m, uint16_t n) {
  if (n > LineCount(m)) return LineKind::kText;
  return ClassifyLine(m, LineStart(m, SelectTextBlock(m, n)));
}

// A run lies inside the text, which ends before 16-bit offsets could wrap.
std::optional<Run> DecodeRun(const Manuscript& m, uint16_t& position, LineKind kind,
                             uint8_t normal_attr) {
  if (TextByte(m, position) == layout::kLineEnd) return std::nullopt;
  Run run{normal_attr, 0, 0};
  const bool complete =
      (kind != LineKind::kColouredDrawing || ReadRunByte(m, position, run.attr)) &&
      ReadRunByte(m, position, run.ch) && ReadRunByte(m, position, run.count);
  if (!complete) return std::nullopt;
  return run;
}

namespace {

// The reader of line n as plain text: unlike the shown line, a drawing marker
// is looked for on the first byte first, then the raw marker; the hidden
// prefixes stay and there is no margin.
ItemReader PlainItemsOf(const Manuscript& m, uint16_t n, bool dictionary) {
  ItemReader r;
  r.p = LineStart(m, SelectTextBlock(m, n));
  r.normal_attr = kDefaultAttr;
  r.kind = ClassifyLine(m, static_cast<uint16_t>(r.p));
  if (IsDrawing(r.kind)) {
    ++r.p;
    return r;
  }
  const bool raw = dictionary && TextByte(m, r.p) == kRawMarker;
  if (raw) ++r.p;
  r.fragments = dictionary && !raw;
  return r;
}

}  // namespace

ItemReader ShownItemsOf(const Manuscript& m, uint16_t n, uint8_t normal_attr) {
  ItemReader r;
  r.normal_attr = normal_attr;
  uint16_t p = LineStart(m, SelectTextBlock(m, n));
  const bool dictionary = DictionaryUsed(m);
  const bool raw = dictionary && TextByte(m, p) == kRawMarker;
  if (raw) ++p;
  r.kind = ClassifyLine(m, p);
  if (IsDrawing(r.kind)) {
    r.p = p + 1u;
    return r;
  }
  r.p = HiddenPrefixEnd(m, p);
  r.fragments = dictionary && !raw;
  r.margin = LeftMargin(m);
  return r;
}

PlainTextMap MakePlainTextMap(const ByteMap& map, bool keep_codes) {
  return BuildPlainTextMap(map, keep_codes);
}

PlainLineReader PlainLinesOf(const Manuscript& m, const PlainTextMap& map) {
  return {&m, &map, LineCount(m), DictionaryUsed(m)};
}

void ReadPlainLine(const PlainLineReader& r, uint16_t n, PlainChars& text) {
  text.size = 0;
  if (n > r.line_count) return;
  const Manuscript& m = *r.book;
  const ItemReader items = PlainItemsOf(m, n, r.dictionary);
  if (IsDrawing(items.kind)) {
    RunsInto(m, items, r.map->map, text);
  } else {
    TextLineInto(m, items.p, items.fragments ? r.map->with_fragments : r.map->without_fragments,
                 text);
  }
}

void LineTextInto(const Manuscript& m, uint16_t n, bool keep_codes, std::string& text) {
  PlainChars chars;
  ReadPlainLine(PlainLinesOf(m, kPlainText[keep_codes ? 1 : 0]), n, chars);
  text.assign(chars.View());
}

std::string LineText(const Manuscript& m, uint16_t n, bool keep_codes) {
  std::string text;
  LineTextInto(m, n, keep_codes, text);
  return text;
}

uint32_t HiddenPrefixEnd(const Manuscript& m, uint32_t p) {
  const auto at = [&](uint32_t q) { return TextByte(m, q); };
  if (at(p) == '-' && at(p + 1) == 'C' && at(p + 2) == '-') return p + 3;
  if (at(p) != '[' || at(p + 1) != 'X') return p;
  uint32_t q = p + 2;
  while (at(q) != layout::kLineEnd && at(q) != ']') ++q;
  return at(q) == ']' ? q + 1 : q;
}

uint8_t LinkPrefixLength(std::string_view plain_text) {
  if (!plain_text.starts_with("[X")) return 0;
  const size_t close = plain_text.find(']', 3);
  const size_t hidden = close == std::string_view::npos ? plain_text.size() + 1 : close + 1;
  // A 255-character link line without "]" hides all of itself; 255 says so
  // in the 8 bits the count has.
  return static_cast<uint8_t>(std::min<size_t>(hidden, 255));
}

uint8_t Printable(uint8_t ch) {
  return ch < 0x20 ? ' ' : ch;
}

}  // namespace manuscript
