// The user's terminal through ncursesw: shows the cell screen in the 16 PC
// colours (or as a monochrome display), with the code page 437 glyphs, and
// reads the keys as the PC keyboard would give them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_buffer.h"
#include "platform/terminal.h"
#include "platform/tty/cell_look.h"
#include "platform/tty/key_input.h"
#include "platform/tty/keymap.h"
#include "platform/tty/screen_writer.h"
#include "platform/tty/signals.h"

namespace platform {

// Takes the terminal over while it lives and gives it back as it was found
// (normal screen, echo, cursor, colours) when it is destroyed, and on exit().
// Ctrl+C (SIGINT), SIGTERM and SIGHUP (also a terminal that went away) come
// out of ReadKey as a quit event; ending the program is left to main (see
// SystemServices::End). Ctrl+Z stops the program with the terminal given
// back and shows the screen again on continuing. Signals are acted on in
// ReadKey. Keys typed ahead while the program is busy are held as the PC
// held them (see KeyBuffer); keys that come while it waits are all kept.
// Only one may exist at a time.
class NcursesTerminal : public Terminal {
 public:
  // Nothing when standard output is not a terminal that the terminal
  // database knows, or no terminal gives keys (see tty::KeyInput).
  static std::unique_ptr<NcursesTerminal> Open();
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  int Rows() override;
  int Columns() override;
  bool HasColour() override;
  void Present(const ScreenMemory& screen) override;
  std::optional<KeyEvent> ReadKey(int timeout_ms) override;
  void Beep() override;
  void Release() override;
  void Reclaim() override;

 private:
  NcursesTerminal() = default;
  bool Start();
  void Close();
  void ChooseCharacters();
  void SetUpWriter();
  void DefineKeys();
  void ClearScreen();
  void HandOverScreen();
  void RepaintAfterStop();
  void Send();
  std::optional<tty::Input> NextInput(int timeout_ms);
  void TakeTypedAhead(bool bounded);
  std::optional<KeyEvent> Translate(tty::Input input);
  std::optional<Key> ReadEscape();
  void ActOnSignal(int signal);
  void Suspend();

  struct Curses;  // ncurses' own state for the terminal, kept out of this header
  std::unique_ptr<tty::KeyInput> input_;  // outlives curses_, which reads from it
  std::unique_ptr<Curses> curses_;
  std::unique_ptr<tty::CaughtSignals> signals_;
  std::string saved_locale_;
  bool utf8_ = true;
  tty::ColourMode mode_ = tty::ColourMode::kMonochrome;
  bool released_ = false;

  // Draws on the terminal; what it shows is invalid after a resize or a
  // Reclaim, when the next Present clears the terminal and draws everything.
  std::unique_ptr<tty::ScreenWriter> writer_;
  std::string output_;  // the bytes of one Present, kept for its capacity
  bool shown_valid_ = false;

  std::optional<tty::Input> pending_input_;  // read too far while decoding an escape
  std::optional<QuitSignal> quit_;           // a signal to end the run, not yet reported
  KeyBuffer typed_ahead_;                    // keys read, not yet reported
};

// The terminal of this program run, or nothing (see NcursesTerminal::Open).
std::unique_ptr<Terminal> OpenTerminal();

}  // namespace platform
