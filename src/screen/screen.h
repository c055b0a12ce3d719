// The screen and keyboard toolkit's state: the cell grid that every part of
// the viewer writes into, the terminal that shows it and gives the keys, and
// the settings of the screen writer, the window stack, the console and the
// key input. One Screen lives for the whole run.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/screen_memory.h"
#include "platform/terminal.h"

namespace screen {

// What a window covered when it was opened, and the cursor as it was then.
struct SavedWindow {
  std::vector<platform::Cell> cells;  // row after row, (x2 - x1 + 1) cells a row
  int x1 = 1;
  int y1 = 1;
  int x2 = 1;
  int y2 = 1;
  int cursor_column = 1;
  int cursor_row = 1;
  uint8_t cursor_start = 0;  // low 4 bits of the scan line
  uint8_t cursor_end = 0;
};

// The open windows, last opened on top. Holds at most kMaxDepth windows; they
// come back off the stack in reverse order of opening.
class WindowStack {
 public:
  static constexpr int kMaxDepth = 10;

  int Depth() const { return static_cast<int>(windows_.size()); }
  // false (and nothing kept) when kMaxDepth windows are open already.
  bool Push(SavedWindow window);
  // The top window, removed from the stack; nullopt when none is open.
  std::optional<SavedWindow> Pop();

 private:
  std::vector<SavedWindow> windows_;
};

// The console's text window: the rectangle that line insertion and deletion,
// clearing, wrapping and scrolling of console writes keep to. Screen
// coordinates, 1-based, inclusive.
struct ConsoleWindow {
  int x1 = 1;
  int y1 = 1;
  int x2 = platform::kColumns;
  int y2 = 25;
};

// Segments of the text screen memory: colour text modes, and the monochrome
// adapter's mode 7.
inline constexpr uint16_t kColourSegment = 0xB800;
inline constexpr uint16_t kMonoSegment = 0xB000;

struct Screen {
  // The grid starts with as many rows as the terminal has.
  explicit Screen(platform::Terminal& terminal);

  platform::ScreenMemory mem;
  platform::Terminal& term;

  // Screen writer, set by InitScreenWriter.
  uint16_t VideoSegment = kColourSegment;
  bool BoxMargin = true;

  // Windows and cursor, set by InitWindows.
  uint8_t CursorTopLine = 6;
  WindowStack windows;

  // Console: the colour of console writes, clearing and inserted lines, and
  // the text window. The console cursor is the hardware cursor, mem.cursor_*.
  uint8_t console_attr = 0x07;
  ConsoleWindow console_window;

  // Key input and line editor.
  bool InsertMode = true;       // the editor inserts; Ins toggles it for the rest of the run
  bool EditorMono = false;      // set by InitKeyInput: monochrome cursor lines and field colour
  bool resize_pending = false;  // the terminal changed its size; the caller clears it

  // The run is over: set by a quit event of the key read (quit_signal then
  // tells which signal asked for it) and by the viewer's Shutdown. Every key
  // read then returns at once, and every loop and command returns to main.
  bool quit = false;
  std::optional<platform::QuitSignal> quit_signal;
};

// Starts the toolkit in its order: screen writer, windows, key input.
void InitToolkit(Screen& s);

}  // namespace screen
