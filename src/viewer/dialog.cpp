/*
 * Runs the bottom-row dialogs: draw the question, wait for keys, and let a QuestionScope bring
 * back the page's look on return. AskOneKey holds no scope and relies on its caller's. It and
 * WaitEscMessage read through QuestionKey and hand it a callback that draws the question again
 * once a resize has redrawn the page over it. PromptLine leaves the reading to the field editor,
 * which gets the same service through after_resize.
 */
#include "viewer/dialog.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "screen/console.h"
#include "screen/editor.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "viewer/page.h"
#include "viewer/size_notice.h"
#include "viewer/startup.h"
#include "viewer/status.h"

namespace viewer {
namespace {

constexpr size_t kRowWidth = platform::kColumns;
constexpr std::string_view kMessageEnd = ".  Press Esc.  ";
static_assert(kEscMessageRoom + 2 + kMessageEnd.size() == kRowWidth);

void BlankBottomRow(Viewer& v, uint8_t attr) {
  ShowOnBottomRow(v, attr, "");
}

// A terminal too small for the book shows the size notice, as under the
// page, until it has room; then the page is drawn at the new size. true when
// that happened: the question must be drawn again (unless the run is over).
// A change of size that leaves room waits for the key loop.
bool FollowShrink(Viewer& v) {
  if (TerminalHasRoom(v)) return false;
  FollowResize(v);
  return true;
}

// A key for a question; a terminal made too small meanwhile is followed, and
// `show` draws the question again. kNoKey once the run is over.
platform::Key QuestionKey(Viewer& v, const std::function<void()>& show) {
  for (;;) {
    // The size is tested before each read, so a terminal already too small is dealt with before
    // waiting. A read without a key goes round to this test again; if there is still room, the
    // question stays as drawn.
    if (FollowShrink(v)) {
      if (RunIsOver(v)) return platform::keys::kNoKey;
      show();
    }
    const std::optional<platform::Key> read = screen::GetKeyOrResize(v.screen);
    if (RunIsOver(v)) return platform::keys::kNoKey;
    if (read) return *read;
  }
}

void ShowQuestion(Viewer& v, const OneKeyQuestion& q) {
  screen::Screen& s = v.screen;
  BlankBottomRow(v, q.attr);
  screen::SetConsoleColour(s, q.attr);
  screen::CursorTo(s, 1, v.state.ScreenRows);
  WriteAtCursor(v, q.text);
  screen::CursorTo(s, screen::CursorColumn(s) - q.back, screen::CursorRow(s));
  screen::CursorOn(s);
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
                        screen::FieldRule field) {
  screen::Screen& s = v.screen;
  QuestionScope scope(v);
  screen::SetConsoleColour(s, v.state.PromptAttr);
  // exit_key starts as kNoKey, so the early return below gives the offered text and no ending key.
  PromptAnswer answer{std::string(offered)};
  FollowShrink(v);
  if (RunIsOver(v)) return answer;
  BlankBottomRow(v, v.state.PromptAttr);
  // field is a copy, so the caller's rule is not touched. The callback returns the field's row,
  // read afresh because ScreenRows may have changed, or 0 when the run is over.
  field.after_resize = [&v] {
    if (FollowShrink(v)) {
      if (RunIsOver(v)) return 0;
      BlankBottomRow(v, v.state.PromptAttr);
    }
    return int{v.state.ScreenRows};
  };
  screen::PromptEdit(s, 1, v.state.ScreenRows, kPromptFieldWidth, " " + std::string(prompt),
                     answer.text, answer.exit_key, field);
  screen::CursorTo(s, 1, 1);
  return answer;
}

void ShowOnBottomRow(Viewer& v, uint8_t attr, std::string_view text) {
  std::string row(text.substr(0, kRowWidth));
  row.resize(kRowWidth, ' ');
  screen::WriteAt(v.screen, 1, v.state.ScreenRows, attr, row);
}

std::string AroundName(std::string_view before, std::string_view name, std::string_view after,
                       size_t width) {
  constexpr std::string_view kLeftOut = "...";
  const size_t around = before.size() + after.size();
  // The test keeps the unsigned subtraction from wrapping, and the floor of three leaves room for
  // the dots, even if the text then runs past width.
  const size_t room = std::max(width > around ? width - around : 0, kLeftOut.size());
  std::string text(before);
  if (name.size() <= room) {
    text += name;
  } else {
    // With 80 columns and 40 taken by before and after, room is 40: a name of 50 characters keeps
    // its first 19 and last 18 around the dots. An odd character goes to the head.
    const size_t tail = (room - kLeftOut.size()) / 2;
    const size_t head = room - kLeftOut.size() - tail;
    text.append(name.substr(0, head)).append(kLeftOut).append(name.substr(name.size() - tail));
  }
  return text.append(after);
}

void WaitEscMessage(Viewer& v, std::string_view message) {
  QuestionScope scope(v);
  const std::string line = "  " + std::string(message) + std::string(kMessageEnd);
  const auto show = [&] { ShowOnBottomRow(v, v.state.PromptAttr, line); };
  show();
  while (!RunIsOver(v) && QuestionKey(v, show) != platform::keys::kEsc) {
  }
}

void AskYesNo(Viewer& v, std::string_view question, bool& answer) {
  QuestionScope scope(v);
  const std::string text = " " + std::string(question) + " ? (Y/N) " + (answer ? "Y " : "N ");
  const uint8_t key =
      AskOneKey(v, {.text = text, .attr = v.state.PromptAttr, .back = 2, .accepted = "\rNY"});
  // Enter, or the 0 of a run that is over, matches neither letter and leaves answer alone.
  if (key == 'N') answer = false;
  if (key == 'Y') answer = true;
}

uint8_t AskOneKey(Viewer& v, const OneKeyQuestion& q) {
  ShowQuestion(v, q);
  for (;;) {
    const platform::Key key = screen::UpperKey(QuestionKey(v, [&] { ShowQuestion(v, q); }));
    if (RunIsOver(v)) return 0;
    if (key.extended && !q.any_key_kind) continue;
    if (q.accepted.find(static_cast<char>(key.code)) != std::string_view::npos) {
      screen::CursorOff(v.screen);
      return key.code;
    }
  }
}

}  // namespace viewer
