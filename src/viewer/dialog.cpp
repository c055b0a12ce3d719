#include "viewer/dialog.h"

#include <algorithm>
#include <string>

#include "screen/console.h"
#include "screen/editor.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "viewer/startup.h"
#include "viewer/status.h"

namespace viewer {
namespace {

constexpr size_t kMessageMax = 80;

void BlankBottomRow(Viewer& v, uint8_t attr) {
  screen::WriteAt(v.screen, 1, v.state.ScreenRows, attr, std::string(platform::kColumns, ' '));
}

}  // namespace

QuestionScope::~QuestionScope() {
  if (RunIsOver(v_)) return;
  screen::CursorOff(v_.screen);
  RestoreNormalColour(v_);
  DrawTitleAndStatus(v_);
}

void WriteAtCursor(Viewer& v, std::string_view text) {
  screen::Screen& s = v.screen;
  const int column = screen::CursorColumn(s);
  const int row = screen::CursorRow(s);
  screen::WriteAt(s, column, row, screen::ConsoleColour(s), text);
  screen::CursorTo(s, column + static_cast<int>(text.size()), row);
}

PromptAnswer PromptLine(Viewer& v, std::string_view prompt, std::string_view offered,
                        screen::FieldChars chars) {
  screen::Screen& s = v.screen;
  QuestionScope scope(v);
  screen::SetConsoleColour(s, v.state.PromptAttr);
  PromptAnswer answer{std::string(offered)};
  BlankBottomRow(v, v.state.PromptAttr);
  screen::PromptEdit(s, 1, v.state.ScreenRows, kPromptFieldWidth, " " + std::string(prompt),
                     answer.text, answer.exit_key, chars);
  screen::CursorTo(s, 1, 1);
  return answer;
}

void WaitEscMessage(Viewer& v, std::string_view message) {
  screen::Screen& s = v.screen;
  QuestionScope scope(v);
  std::string line = "  " + std::string(message.substr(0, kMessageMax)) + ".  Press Esc.  ";
  line.resize(std::min(line.size(), static_cast<size_t>(platform::kColumns)));
  screen::WriteAt(s, 1, v.state.ScreenRows, v.state.PromptAttr, line);
  while (!RunIsOver(v) && screen::GetKey(s) != platform::keys::kEsc) {
  }
}

void AskYesNo(Viewer& v, std::string_view question, bool& answer) {
  QuestionScope scope(v);
  const std::string text = " " + std::string(question) + " ? (Y/N) " + (answer ? "Y " : "N ");
  const uint8_t key =
      AskOneKey(v, {.text = text, .attr = v.state.PromptAttr, .back = 2, .accepted = "\rNY"});
  if (key == 'N') answer = false;
  if (key == 'Y') answer = true;
}

uint8_t AskOneKey(Viewer& v, const OneKeyQuestion& q) {
  screen::Screen& s = v.screen;
  if (q.whole_row) BlankBottomRow(v, q.attr);
  screen::SetConsoleColour(s, q.attr);
  screen::CursorTo(s, 1, v.state.ScreenRows);
  WriteAtCursor(v, q.text);
  screen::CursorTo(s, screen::CursorColumn(s) - q.back, screen::CursorRow(s));
  screen::CursorOn(s);
  for (;;) {
    const platform::Key key = screen::UpperKey(screen::GetKey(s));
    if (RunIsOver(v)) return 0;
    if (key.extended && !q.any_key_kind) continue;
    if (q.accepted.find(static_cast<char>(key.code)) != std::string_view::npos) {
      screen::CursorOff(s);
      return key.code;
    }
  }
}

}  // namespace viewer
