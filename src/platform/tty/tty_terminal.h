// The user's terminal, driven from its terminal description: shows the cell
// screen in the 16 PC colours (or as a monochrome display), with the code
// page 437 glyphs, and reads the keys as the PC keyboard would give them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_buffer.h"
#include "platform/posix/signals.h"
#include "platform/terminal.h"
#include "platform/tty/cell_look.h"
#include "platform/tty/key_decoder.h"
#include "platform/tty/key_input.h"
#include "platform/tty/keymap.h"
#include "platform/tty/screen_writer.h"
#include "platform/tty/terminal_modes.h"

namespace platform {

// Takes the terminal over while it lives and gives it back as it was found
// (normal screen, echo, cursor, colours) when it is destroyed, and on exit().
// Where the terminal has an alternate screen the mouse wheel sends Up and
// Down while the viewer has it (unless BOOK_MOUSE=0); modes a started
// program left on (mouse reporting, bracketed paste) go off when the
// terminal comes back and at the end (see terminal_modes.h).
// Ctrl+C (SIGINT), SIGTERM and SIGHUP (also a terminal that went away) come
// out of ReadKey as a quit event; ending the program is left to main (see
// SystemServices::End). Ctrl+Z stops the program with the terminal given
// back and shows the screen again on continuing. Signals are acted on in
// ReadKey. Keys typed ahead while the program is busy are held as the PC
// held them (see KeyBuffer); keys that come while it waits are all kept.
// Only one may exist at a time.
class TtyTerminal : public Terminal {
 public:
  // Nothing when standard output is not a terminal that the terminal
  // database knows, or no terminal gives keys (see tty::KeyInput).
  static std::unique_ptr<TtyTerminal> Open();
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  int Rows() override;
  int Columns() override;
  bool HasColour() override;
  void Present(const ScreenMemory& screen) override;
  void PresentBeforeHandOver(const ScreenMemory& screen) override;
  std::optional<KeyEvent> ReadKey(int timeout_ms) override;
  // Reads what has come without waiting (acting on signals meanwhile, a
  // Ctrl+Z too), then looks for an Esc or a quit.
  bool CancelRequested() override;
  void Beep() override;
  void Release() override;
  void Reclaim() override;

 private:
  TtyTerminal() = default;
  bool Start();
  void Close();
  void ChooseCharacters();
  void SetUpWriter();
  void SetUpKeys();
  void ReadSize();
  void TakeOver();
  void GiveBack();
  void ClearScreen();
  void RepaintAfterStop();
  void Send();
  void ReadWaiting();
  std::optional<tty::Input> NextInput(int timeout_ms);
  void TakeTypedAhead(bool bounded);
  std::optional<KeyEvent> Translate(tty::Input input);
  std::optional<Key> ReadEscape();
  void ActOnSignal(int signal);
  void Suspend();

  struct Modes;  // the terminal's modes as found and as the program sets them
  std::unique_ptr<tty::KeyInput> input_;
  std::unique_ptr<Modes> modes_;  // set while the terminal is open
  std::unique_ptr<tty::CaughtSignals> signals_;
  std::string saved_locale_;
  bool utf8_ = true;
  tty::ColourMode mode_ = tty::ColourMode::kMonochrome;
  bool released_ = false;
  int rows_ = 25;
  int columns_ = kColumns;

  // What is sent on taking the terminal over (the alternate screen, the
  // keypad's transmit mode, the wheel) and on giving it back; the bell, the
  // clearing.
  tty::ModeTexts modes_text_;
  std::string bell_, clear_;
  bool alternate_screen_ = false;  // handing over shows the screen found at the start

  // Draws on the terminal; what it shows is invalid after a resize or a
  // Reclaim, when the next Present clears the terminal and draws everything.
  std::unique_ptr<tty::ScreenWriter> writer_;
  std::string output_;  // the bytes of one Present, kept for its capacity
  bool shown_valid_ = false;

  std::unique_ptr<tty::KeyDecoder> decoder_;  // the bytes read, not yet decoded
  std::optional<tty::Input> pending_input_;   // read too far while decoding an escape
  std::optional<QuitSignal> quit_;            // a signal to end the run, not yet reported
  KeyBuffer typed_ahead_;                     // keys read, not yet reported
};

// The terminal of this program run, or nothing (see TtyTerminal::Open).
std::unique_ptr<Terminal> OpenTerminal();

}  // namespace platform
