/*
 * Turns the reader's answer into first and last line numbers kept in the viewer's state, which
 * printing and file output then walk, fetching each line's text from here.
 */
#include "output/output_range.h"

#include <algorithm>
#include <string>

#include "manuscript/line_decoding.h"
#include "viewer/dialog.h"

namespace output {
namespace {

constexpr std::string_view kScreenOnlyPrefix = "-C-";
constexpr size_t kLineMost = 255;

}  // namespace

manuscript::LineRange RangeOfAnswer(const viewer::Viewer& v, uint8_t answer) {
  const viewer::ViewerState& st = v.state;
  // Done before the switch so that CurrentSectionRange is only asked about a book that has
  // sections.
  if (answer == 'S' && manuscript::SectionCount(v.book) == 0) answer = 'W';
  switch (answer) {
    case 'S':
      return manuscript::CurrentSectionRange(v.book, st.TopLine);
    case 'C': {
      // With TopLine 10 and 25 screen rows this gives 32, so 23 lines; a 20-line book stops at 20.
      const int last = std::min(st.TopLine + st.ScreenRows - 3, static_cast<int>(st.LineCount));
      return {st.TopLine, static_cast<uint16_t>(last)};
    }
    default:
      return {1, st.LineCount};
  }
}

bool AskOutputRange(viewer::Viewer& v) {
  const viewer::QuestionScope scope(v);
  const uint8_t key = viewer::AskOneKey(
      v, {.text = " <W>hole manuscript, <S>ection only, or s<C>reen only ? (or Esc) S ",
          .attr = v.state.PromptAttr,
          .back = 2,
          .accepted = "\rWSC\x1b"});
  if (viewer::RunIsOver(v) || key == platform::keys::kEsc.code) return false;
  v.state.OutputRange = RangeOfAnswer(v, key == '\r' ? 'S' : key);
  return true;
}
std::optional<std::string> OutputLine(const manuscript::Manuscript& book, std::string_view margin,
                                      uint16_t n) {
  std::string text = manuscript::LineText(book, n, true);
  // Tested before the margin goes in, which would hide the prefix; a drawing line starting with it
  // is kept.
  if (!manuscript::IsDrawing(manuscript::KindOfLine(book, n)) &&
      text.starts_with(kScreenOnlyPrefix)) {
    return std::nullopt;
  }
  text.insert(0, margin);
  // Margin and emphasis codes count too, so a closing code past the cut is lost.
  if (text.size() > kLineMost) text.resize(kLineMost);
  return text;
}

std::optional<std::string> OutputLine(const viewer::Viewer& v, uint16_t n) {
  return OutputLine(v.book, v.state.MarginText, n);
}

}  // namespace output
