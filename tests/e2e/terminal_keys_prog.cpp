// Shows test cells on the real terminal (code page 437 glyphs, the 16
// background colours, monochrome attributes) and the code of every key or
// resize it reads, for terminal_test.sh. "q" ends it, "h" hides the cursor
// and "s" shows it again, "r" scrolls rows 10 to 24 up by one, "o" hands the
// terminal to a shell that reads one line and takes it back, "w" keeps the
// program busy for a second without reading keys. With --blink, attribute bit 7 makes
// text blink instead of giving a bright background.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/screen_memory.h"
#include "platform/system/system_services.h"
#include "platform/terminal.h"

namespace {

using platform::Cell;
using platform::ScreenMemory;

constexpr uint8_t kPlain = 0x07;
constexpr int kCursorColumn = 10;
constexpr int kCursorRow = 12;
constexpr int kFirstScrolledRow = 10;
constexpr int kLastScrolledRow = 24;

void WriteText(ScreenMemory& screen, int column, int row, std::string_view text,
               uint8_t attr = kPlain) {
  for (char ch : text) {
    screen.Put(ScreenMemory::IndexOf(column++, row), Cell{static_cast<uint8_t>(ch), attr});
  }
}

void ClearRow(ScreenMemory& screen, int row) {
  WriteText(screen, 1, row, std::string(platform::kColumns, ' '));
}

void DrawTestCells(ScreenMemory& screen) {
  WriteText(screen, 1, 1, "GLYPHS ");
  std::string glyphs;
  for (int code = 0x01; code < 0x20; ++code) glyphs += static_cast<char>(code);
  glyphs += "\x7f\xb0\xb1\xb2\xc9\xcd\xbb\xdb\xe1\xfb\x82\xf8";
  WriteText(screen, 8, 1, glyphs);

  WriteText(screen, 1, 2, "COLOURS ");
  for (int bg = 0; bg < 16; ++bg) {
    auto attr = static_cast<uint8_t>(bg << 4 | (bg < 8 ? 0x0F : 0x00));
    WriteText(screen, 9 + bg, 2, std::string(1, "0123456789ABCDEF"[bg]), attr);
  }

  WriteText(screen, 1, 3, "MONO ");
  WriteText(screen, 6, 3, "B", 0x0F);
  WriteText(screen, 7, 3, "U", 0x01);
  WriteText(screen, 8, 3, "R", 0x70);
  WriteText(screen, 9, 3, "N", 0x07);

  WriteText(screen, 1, 4, "READY q quits, h hides the cursor, s shows it");
}

// "ROW n" in colours that tell odd from even n: the text and its colour move together.
void WriteNumberedRow(ScreenMemory& screen, int row, int n) {
  uint8_t attr = n % 2 == 1 ? 0x4F : 0x1E;
  WriteText(screen, 1, row, std::string(platform::kColumns, ' '), attr);
  WriteText(screen, 1, row, "ROW " + std::to_string(n), attr);
}

void ScrollRowsUp(ScreenMemory& screen, int next_number) {
  for (int row = kFirstScrolledRow; row < kLastScrolledRow; ++row) {
    for (int column = 1; column <= platform::kColumns; ++column) {
      screen.Put(ScreenMemory::IndexOf(column, row), screen.At(column, row + 1));
    }
  }
  WriteNumberedRow(screen, kLastScrolledRow, next_number);
}

std::string CodeOf(const platform::KeyEvent& event, int rows) {
  char text[16];
  if (event.kind == platform::KeyEvent::Kind::kResize) {
    std::snprintf(text, sizeof text, "RESIZE%d", rows);
  } else {
    std::snprintf(text, sizeof text, "%c%02X", event.key.extended ? 'E' : 'C', event.key.code);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  bool blink = argc > 1 && std::string_view(argv[1]) == "--blink";
  std::unique_ptr<platform::SystemServices> os = platform::SystemServices::Open();
  if (!os) {
    std::fprintf(stderr, "terminal_keys_prog: standard input and output must be a terminal\n");
    return 1;
  }
  platform::Terminal& terminal = os->services().terminal;
  ScreenMemory screen(terminal.Rows());
  screen.bright_background = !blink;
  screen.cursor_column = kCursorColumn;
  screen.cursor_row = kCursorRow;
  DrawTestCells(screen);
  WriteText(screen, 1, 6, "n=0 last=none");
  int next_number = kFirstScrolledRow;
  for (int row = kFirstScrolledRow; row <= kLastScrolledRow; ++row) {
    WriteNumberedRow(screen, row, next_number++);
  }

  int count = 0;
  std::string history;
  for (;;) {
    terminal.Present(screen);
    std::optional<platform::KeyEvent> event = terminal.ReadKey(-1);
    if (!event) continue;
    // A signal to end: the terminal is given back, then the program ends as
    // the viewer does after it.
    if (event->kind == platform::KeyEvent::Kind::kQuit) return os->End(event->quit);
    if (event->kind == platform::KeyEvent::Kind::kResize) {
      screen.Resize(terminal.Rows());
    } else if (!event->key.extended && event->key.code == 'q') {
      break;
    } else if (!event->key.extended && (event->key.code == 'h' || event->key.code == 's')) {
      bool show = event->key.code == 's';
      screen.cursor_start = show ? 6 : 0;
      screen.cursor_end = show ? 7 : 0;
    } else if (!event->key.extended && event->key.code == 'r') {
      ScrollRowsUp(screen, next_number++);
    } else if (!event->key.extended && event->key.code == 'w') {
      WriteText(screen, 1, 8, "BUSY");
      terminal.Present(screen);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      ClearRow(screen, 8);
    } else if (!event->key.extended && event->key.code == 'o') {
      terminal.Release();
      int status = std::system("echo RELEASED; read line");
      terminal.Reclaim();
      if (status != 0) return 2;
    }
    std::string code = CodeOf(*event, terminal.Rows());
    history = (code + " " + history).substr(0, platform::kColumns);
    ClearRow(screen, 6);
    ClearRow(screen, 7);
    WriteText(screen, 1, 6, "n=" + std::to_string(++count) + " last=" + code);
    WriteText(screen, 1, 7, history);
  }
  return 0;
}
