// Fuzz target for the manuscript image: arbitrary bytes become a block, which
// is validated and then decoded line by line. Any read outside the block or
// undefined behaviour is a finding.
//
// The input is laid over the block in three parts so that short inputs reach
// the text, the table fields and the line index alike: the first quarter
// goes to the end of the text (so that lines can run into the end of the
// text), the next quarter to the start of the table record (settings, counts,
// names), the rest to the line count and the line index onward (so a long
// input also reaches the section table and the information lines). The rest
// of the text is line ends, so that index entries that miss the input's text
// give cheap empty lines; the rest of the tables is the filler 0x49, and the
// line count is 64 unless the input reaches it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"

namespace {

namespace layout = manuscript::layout;

std::vector<uint8_t> MakeBlock(const uint8_t* data, size_t size) {
  std::vector<uint8_t> block(layout::kBlockSize, layout::kTableFiller);
  std::fill_n(block.begin(), layout::kTextSize, layout::kLineEnd);
  block[layout::kTablesOffset + layout::kLineCount] = 64;
  block[layout::kTablesOffset + layout::kLineCount + 1] = 0;
  const size_t text_part = std::min(size / 4, layout::kTextSize);
  const size_t table_part = std::min(size / 4, layout::kLineCount);
  const size_t index_part =
      std::min(size - text_part - table_part, layout::kTablesSize - layout::kLineCount);
  std::copy_n(data, text_part, block.begin() + (layout::kTextSize - text_part));
  std::copy_n(data + text_part, table_part, block.begin() + layout::kTablesOffset);
  std::copy_n(data + text_part + table_part, index_part,
              block.begin() + layout::kTablesOffset + layout::kLineCount);
  return block;
}

void WalkRuns(const manuscript::Manuscript& m, uint16_t n) {
  uint16_t p = manuscript::LineStart(m, manuscript::SelectTextBlock(m, n));
  const manuscript::LineKind kind = manuscript::ClassifyLine(m, p);
  if (!manuscript::IsDrawing(kind)) return;
  ++p;
  while (manuscript::TextByte(m, p) != layout::kLineEnd) {
    const uint16_t before = p;
    const std::optional<manuscript::Run> run = manuscript::DecodeRun(m, p, kind, 0x07);
    if (p <= before) __builtin_trap();  // a run always moves on
    // Only an incomplete run, at the end of the line, gives nothing.
    if (!run && manuscript::TextByte(m, p) != layout::kLineEnd) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> block = MakeBlock(data, size);
  (void)manuscript::Validate(block);
  (void)manuscript::Validate({data, size});

  manuscript::Manuscript m = manuscript::Open(block);
  const uint32_t lines = manuscript::LineCount(m);
  for (uint32_t n = 0; n <= lines + 1; ++n) {
    const auto k = static_cast<uint16_t>(n);
    if (manuscript::LineText(m, k, false).size() > 255) __builtin_trap();
    const std::string kept = manuscript::LineText(m, k, true);
    (void)manuscript::LinkPrefixLength(kept);
    WalkRuns(m, k);
  }
  for (uint16_t top : {uint16_t{0}, uint16_t{1}, static_cast<uint16_t>(lines / 2),
                       static_cast<uint16_t>(lines), uint16_t{65535}}) {
    const manuscript::LineRange range = manuscript::CurrentSectionRange(m, top);
    if (range.last > lines) __builtin_trap();
    (void)manuscript::CurrentSectionName(m, top);
  }
  (void)manuscript::RunningTitle(m);
  for (int k = 1; k <= manuscript::MenuTitleCount(m); ++k) (void)manuscript::MenuTitle(m, k);
  for (int i = 1; i <= manuscript::InfoLineCount(m); ++i) (void)manuscript::InfoLine(m, i);
  return 0;
}
