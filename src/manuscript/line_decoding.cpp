#include "manuscript/line_decoding.h"

#include <algorithm>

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

void Append(std::string& text, std::string_view piece) {
  text.append(piece.substr(0, kMaxLineText - std::min(text.size(), kMaxLineText)));
}

void AppendRuns(const Manuscript& m, uint16_t p, LineKind kind, std::string& text) {
  while (TextByte(m, p) != layout::kLineEnd) {
    const std::optional<Run> run = DecodeRun(m, p, kind, kDefaultAttr);
    if (!run) continue;
    const size_t room = kMaxLineText - text.size();
    text.append(std::min<size_t>(run->count, room), static_cast<char>(Printable(run->ch)));
  }
}

void AppendTextBytes(const Manuscript& m, uint32_t p, bool expand_fragments, bool keep_codes,
                     std::string& text) {
  for (uint8_t b = TextByte(m, p); b != layout::kLineEnd && text.size() < kMaxLineText;
       b = TextByte(m, ++p)) {
    if (b == kTab) {
      Append(text, "        ");
    } else if (expand_fragments && IsFragmentCode(b)) {
      Append(text, Fragment(b));
    } else if (!IsEmphasisCode(b) || keep_codes) {
      text.push_back(static_cast<char>(b));
    }
  }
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

std::string LineText(const Manuscript& m, uint16_t n, bool keep_codes) {
  std::string text;
  if (n > LineCount(m)) return text;
  uint16_t p = LineStart(m, SelectTextBlock(m, n));
  const LineKind kind = ClassifyLine(m, p);
  if (IsDrawing(kind)) {
    AppendRuns(m, static_cast<uint16_t>(p + 1), kind, text);
    return text;
  }
  const bool dictionary = DictionaryUsed(m);
  const bool raw = dictionary && TextByte(m, p) == kRawMarker;
  AppendTextBytes(m, raw ? p + 1u : p, dictionary && !raw, keep_codes, text);
  return text;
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
