/*
 * Keeps the stack of saved windows, sizes a new Screen from its terminal and runs the toolkit's
 * start-up steps in order.
 */
#include "screen/screen.h"

#include <utility>

#include "screen/editor.h"
#include "screen/windows.h"
#include "screen/writer.h"

namespace screen {

bool WindowStack::Push(SavedWindow window) {
  if (Depth() >= kMaxDepth) return false;
  windows_.push_back(std::move(window));
  return true;
}

std::optional<SavedWindow> WindowStack::Pop() {
  if (windows_.empty()) return std::nullopt;
  SavedWindow top = std::move(windows_.back());
  windows_.pop_back();
  return top;
}

Screen::Screen(platform::Terminal& terminal) : mem(terminal.Rows()), term(terminal) {
  console_window.y2 = mem.Rows();
}

void InitToolkit(Screen& s) {
  // InitWindows reads VideoSegment, so the screen writer has to set it first.
  InitScreenWriter(s);
  InitWindows(s);
  InitKeyInput(s);
}

}  // namespace screen
