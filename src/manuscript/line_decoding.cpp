#include "manuscript/line_decoding.h"

#include <algorithm>
#include <array>

namespace manuscript {

namespace {

constexpr size_t kMaxLineText = 255;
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

// The plain text of a line as it grows in the caller's string, cut at
// kMaxLineText characters.
class PlainText {
 public:
  explicit PlainText(std::string& text) : text_(text) { text_.clear(); }
  // false once the text is full.
  bool Add(std::string_view piece) {
    text_.append(piece.data(), std::min(piece.size(), kMaxLineText - text_.size()));
    return text_.size() < kMaxLineText;
  }
  bool AddCopies(size_t count, char ch) {
    text_.append(std::min(count, kMaxLineText - text_.size()), ch);
    return text_.size() < kMaxLineText;
  }

 private:
  std::string& text_;
};

bool AddItem(PlainText& text, const ShownItem& item, bool keep_codes) {
  switch (item.kind) {
    case ShownItem::Kind::kText:
    case ShownItem::Kind::kFragment:
      return text.Add(item.text);
    case ShownItem::Kind::kTabBlanks:
      return text.AddCopies(8, ' ');
    case ShownItem::Kind::kEmphasis:
      return !keep_codes || text.AddCopies(1, static_cast<char>(item.code));
    case ShownItem::Kind::kRun:
      return text.AddCopies(item.run.count, static_cast<char>(Printable(item.run.ch)));
    case ShownItem::Kind::kFormFeedBlank:
    case ShownItem::Kind::kPageBreak:  // both stay themselves
      return text.AddCopies(1, static_cast<char>(item.code));
    case ShownItem::Kind::kMargin:  // a margin is not part of the stored line
      break;
  }
  return true;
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
ItemReader PlainItemsOf(const Manuscript& m, uint16_t n) {
  ItemReader r;
  r.p = LineStart(m, SelectTextBlock(m, n));
  r.normal_attr = kDefaultAttr;
  r.kind = ClassifyLine(m, static_cast<uint16_t>(r.p));
  if (IsDrawing(r.kind)) {
    ++r.p;
    return r;
  }
  const bool dictionary = DictionaryUsed(m);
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

void LineTextInto(const Manuscript& m, uint16_t n, bool keep_codes, std::string& text) {
  PlainText plain(text);
  if (n > LineCount(m)) return;
  ForEachItem(m, PlainItemsOf(m, n),
              [&](const ShownItem& item) { return AddItem(plain, item, keep_codes); });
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
