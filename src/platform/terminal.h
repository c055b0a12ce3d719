// What the screen and key input need from the user's terminal. The real
// backend (TtyTerminal) and the headless twin for tests both implement it.
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>

#include "platform/key_codes.h"
#include "platform/screen_memory.h"

namespace platform {

// The signal that asks a run to end, by its number: Ctrl+C (SIGINT),
// SIGTERM, SIGHUP have names; any other signal whose default action ends a
// program (SIGQUIT, SIGUSR1, SIGPIPE, ...) is QuitBySignal(its number).
enum class QuitSignal : int { kInterrupt = SIGINT, kTerminate = SIGTERM, kHangUp = SIGHUP };

constexpr QuitSignal QuitBySignal(int number) {
  return static_cast<QuitSignal>(number);
}
constexpr int SignalNumber(QuitSignal signal) {
  return static_cast<int>(signal);
}

// What a read from the terminal can bring: a key, the news that the
// terminal changed its size (Rows() and Columns() then tell the new size), or a signal
// that asks the run to end (quit tells which). Nothing below main ends the
// program: a quit travels up as this event.
struct KeyEvent {
  enum class Kind { kKey, kResize, kQuit } kind = Kind::kKey;
  Key key;
  QuitSignal quit = QuitSignal::kInterrupt;
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Height of the terminal in rows: what the PC's BIOS kept as its row count.
  virtual int Rows() = 0;
  // Width of the terminal in columns; the screen stays 80 columns wide.
  virtual int Columns() = 0;
  // true on a terminal that shows colours (and NO_COLOR is not set).
  virtual bool HasColour() = 0;

  // Bring the terminal up to date with the screen: only changed cells are sent.
  virtual void Present(const ScreenMemory& screen) = 0;
  // The same for the screen the terminal is handed over with (Release or the
  // end of the run comes next). A terminal that shows its own screen again
  // on being handed over (an alternate screen) need not draw one nobody sees.
  virtual void PresentBeforeHandOver(const ScreenMemory& screen) { Present(screen); }

  // Wait for the next key: timeout_ms < 0 waits for ever (without using the
  // CPU), 0 only looks, > 0 waits at most that long. Nothing waiting: nullopt.
  virtual std::optional<KeyEvent> ReadKey(int timeout_ms) = 0;

  // Whether the reader wants the work in hand to stop, asked by a write
  // that waits for room (a FIFO nobody reads, a printer that takes nothing)
  // between its short waits; never waits itself. true when a plain Esc has
  // been typed (the first one waiting is taken; every other key and a
  // resize stay waiting, in their order) or a quit waits to be read (it
  // stays for the next ReadKey).
  virtual bool CancelRequested() = 0;

  virtual void Beep() = 0;

  // Hand the terminal to another program and take it back afterwards; the
  // next Present draws the whole screen again. Rows() and Columns() give the
  // size as it is on taking it back (it may have changed meanwhile).
  virtual void Release() = 0;
  virtual void Reclaim() = 0;
};

// Wall-clock waits and the time that passes, behind an interface so tests
// need not sleep and see the same time on every run.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual void SleepMs(int ms) = 0;
  // Milliseconds from a fixed point; never goes back.
  virtual int64_t NowMs() = 0;
};

}  // namespace platform
