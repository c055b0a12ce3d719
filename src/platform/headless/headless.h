// Headless twins of the terminal and the clock, for tests and benchmarks: a
// scripted queue of key events, a settable height and colour flag, and a
// record of what was presented. Waiting for ever on an empty script is a
// fault of the test, so it throws ScriptExhausted instead of hanging.
#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/headless/headless_launch.h"
#include "platform/headless/headless_output.h"
#include "platform/key_buffer.h"
#include "platform/screen_memory.h"
#include "platform/services.h"
#include "platform/terminal.h"

namespace platform {

class ScriptExhausted : public std::exception {
 public:
  const char* what() const noexcept override;
};

class HeadlessTerminal : public Terminal {
 public:
  explicit HeadlessTerminal(int rows = 25, bool colour = true) : rows_(rows), colour_(colour) {}

  // Terminal.
  int Rows() override { return rows_; }
  int Columns() override { return columns_; }
  bool HasColour() override { return colour_; }
  void Present(const ScreenMemory& screen) override;
  // Takes the next key typed ahead (see TypeAhead), else the next scripted
  // event. On an empty script: on_empty runs first
  // (it may push more); if the script is still empty, a look or a timed wait
  // gives nullopt and a wait for ever throws ScriptExhausted.
  std::optional<KeyEvent> ReadKey(int timeout_ms) override;
  // Runs on_cancel_look first; then takes the first plain Esc typed ahead,
  // or finds a quit as the script's next event (left there).
  bool CancelRequested() override;
  void Beep() override { ++beeps_; }
  void Release() override;
  void Reclaim() override;

  void SetRows(int rows) { rows_ = rows; }
  void SetColumns(int columns) { columns_ = columns; }
  void SetColour(bool colour) { colour_ = colour; }

  // The script, read first in first out.
  void PushKey(Key key);
  void PushChar(uint8_t ch);  // a plain key
  void PushExtended(uint8_t scan_code);
  void PushString(std::string_view text);  // one plain key per byte
  // A change of size: Rows() gives `rows` (and Columns() `columns`) from the
  // moment the event is read; the first form keeps the width.
  void PushResize(int rows);
  void PushResize(int columns, int rows);
  // A signal that asks the run to end (Ctrl+C, SIGTERM, SIGHUP).
  void PushQuit(QuitSignal signal = QuitSignal::kInterrupt);
  std::size_t Pending() const { return script_.size(); }

  // A key pressed while the program is busy (from FakeClock::on_sleep, say):
  // it waits in the keyboard buffer and is read before the script; when 15
  // keys wait already it is dropped with the bell. Scripted keys stand for
  // keys pressed while the program waits for them, and are all kept.
  void TypeAhead(Key key);
  void TypeAheadString(std::string_view text);  // one plain key per byte
  std::size_t TypedAhead() const { return typed_ahead_.WaitingKeys(); }

  // Runs when a read finds the script empty (a test may look at the screen
  // and push the next keys).
  std::function<void(HeadlessTerminal&)> on_empty;
  // Runs each time CancelRequested looks (a write that waits for room): a
  // test may type ahead an Esc or push a quit "while the write waits".
  std::function<void(HeadlessTerminal&)> on_cancel_look;
  int CancelLooks() const { return cancel_looks_; }

  int PresentCount() const { return presents_; }
  // A copy of the grid (and cursor) as last presented.
  const ScreenMemory& LastPresented() const { return last_; }
  int BeepCount() const { return beeps_; }
  bool Released() const { return released_; }
  int ReleaseCount() const { return releases_; }

 private:
  struct Event {
    KeyEvent event;
    int rows = 0;     // the new height of a resize event
    int columns = 0;  // its new width; 0 keeps the width
  };
  int rows_;
  int columns_ = kColumns;
  bool colour_;
  std::deque<Event> script_;
  KeyBuffer typed_ahead_;
  ScreenMemory last_;
  int presents_ = 0;
  int beeps_ = 0;
  bool released_ = false;
  int releases_ = 0;
  int cancel_looks_ = 0;
};

// Adds up the milliseconds asked for instead of sleeping. Its time is the
// time slept plus look_step_ms for every earlier look at it: a loop that
// looks at the clock now and then sees time pass, as fast as the test says.
class FakeClock : public Clock {
 public:
  void SleepMs(int ms) override;
  int64_t NowMs() override;
  int TotalMs() const { return total_ms_; }
  int Sleeps() const { return sleeps_; }
  int Looks() const { return looks_; }
  // By default a second passes between two looks.
  int look_step_ms = 1000;
  // Runs after every sleep, with the milliseconds asked for (a test may push
  // keys that were "pressed meanwhile").
  std::function<void(int)> on_sleep;

 private:
  int total_ms_ = 0;
  int sleeps_ = 0;
  int looks_ = 0;
  int64_t looked_ms_ = 0;  // the steps of the looks so far
};

// The headless twin of the whole of Services: a test or a benchmark builds
// one and hands `services` to the Viewer; the twins stay reachable by name.
struct HeadlessServices {
  explicit HeadlessServices(int rows = 25, bool colour = true) : terminal(rows, colour) {}
  HeadlessServices(const HeadlessServices&) = delete;
  HeadlessServices& operator=(const HeadlessServices&) = delete;

  HeadlessTerminal terminal;
  FakeClock clock;
  HeadlessOutputFiles output_files;
  HeadlessPrinter printer;
  HeadlessDisk disk;
  HeadlessProcesses processes{disk, terminal};
  FakeExpandedMemory ems;
  Services services{terminal, clock, output_files, printer, disk, processes, ems};
};

}  // namespace platform
