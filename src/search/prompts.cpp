/*
 * Puts questions, prompts and messages on the bottom screen row, reads the reply there and has the
 * title and status lines drawn again. AskYesNo builds its text and leaves the key reading to
 * AskOneKey, which writes through WriteAtCursor in the console colour it has just set. AskOneKey
 * restores neither that colour nor the status line, so its caller must.
 */
#include "search/prompts.h"

#include <string>

#include "screen/console.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "viewer/startup.h"
#include "viewer/status.h"

namespace search {
namespace {

constexpr size_t kMessageMax = 80;

}  // namespace

void WriteAtCursor(viewer::Viewer& v, std::string_view text) {
  screen::Screen& s = v.screen;
  const int column = screen::CursorColumn(s);
  const int row = screen::CursorRow(s);
  // The position was read before this write, so the new cursor column follows from the text's
  // length alone.
  screen::WriteAt(s, column, row, screen::ConsoleColour(s), text);
  screen::CursorTo(s, column + static_cast<int>(text.size()), row);
}

std::string PromptLine(viewer::Viewer& v, std::string_view prompt, std::string_view offered) {
  screen::Screen& s = v.screen;
  screen::SetConsoleColour(s, v.state.PromptAttr);
  std::string value(offered);
  screen::PromptEdit(s, 1, v.state.ScreenRows, kPromptFieldWidth, " " + std::string(prompt), value,
                     v.search.LastPromptKey);
  screen::CursorOff(s);
  screen::CursorTo(s, 1, 1);
  viewer::RestoreNormalColour(v);
  viewer::DrawTitleAndStatus(v);
  return value;
}

void WaitEscMessage(viewer::Viewer& v, std::string_view message) {
  screen::Screen& s = v.screen;
  std::string line = "  " + std::string(message.substr(0, kMessageMax)) + ".  Press Esc.  ";
  // Two spaces, up to 80 characters and the 15 of the ending can make 97, so the line is cut to
  // the row's width.
  line.resize(std::min(line.size(), static_cast<size_t>(platform::kColumns)));
  screen::WriteAt(s, 1, v.state.ScreenRows, v.state.PromptAttr, line);
  for (;;) {
    const uint8_t key = screen::GetKey(s);
    if (!s.ExtendedKey && key == screen::kKeyEsc) break;
  }
  viewer::DrawTitleAndStatus(v);
}

void AskYesNo(viewer::Viewer& v, std::string_view question, bool& answer) {
  const std::string text = " " + std::string(question) + " ? (Y/N) " + (answer ? "Y " : "N ");
  const uint8_t key =
      AskOneKey(v, {.text = text, .attr = v.state.PromptAttr, .back = 2, .accepted = "\rNY"});
  // Enter comes back as '\r' and matches neither test, so answer keeps the value it came in with.
  if (key == 'N') answer = false;
  if (key == 'Y') answer = true;
  viewer::RestoreNormalColour(v);
  viewer::DrawTitleAndStatus(v);
}

uint8_t AskOneKey(viewer::Viewer& v, const OneKeyQuestion& q) {
  screen::Screen& s = v.screen;
  screen::SetConsoleColour(s, q.attr);
  screen::CursorTo(s, 1, v.state.ScreenRows);
  WriteAtCursor(v, q.text);
  screen::CursorTo(s, screen::CursorColumn(s) - q.back, screen::CursorRow(s));
  screen::CursorOn(s);
  for (;;) {
    const uint8_t key = screen::UpperChar(screen::GetKey(s));
    if (s.ExtendedKey && !q.any_key_kind) continue;
    if (q.accepted.find(static_cast<char>(key)) != std::string_view::npos) {
      screen::CursorOff(s);
      return key;
    }
  }
}

}  // namespace search
