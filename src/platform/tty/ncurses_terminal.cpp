#include "platform/tty/ncurses_terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/tty/terminal_caps.h"

namespace platform {
namespace {

using tty::ColourMode;
using tty::Input;

constexpr int kEscChar = 0x1B;

// Whatever way the program ends through exit(), the terminal is not left
// in the state the viewer put it in.
void EndCursesAtExit() {
  if (isendwin()) return;
  curs_set(1);  // the screen writer may have hidden it
  endwin();
}

bool IsPlainLocale(const char* name) {
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// Milliseconds left until a deadline; -1 stays "no limit".
class Deadline {
 public:
  explicit Deadline(int timeout_ms)
      : unlimited_(timeout_ms < 0),
        end_(std::chrono::steady_clock::now() +
             std::chrono::milliseconds(std::max(timeout_ms, 0))) {}
  int Remaining() const {
    if (unlimited_) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end_ - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  }

 private:
  bool unlimited_;
  std::chrono::steady_clock::time_point end_;
};

// A terminfo string without its padding marks ("$<5>"), as a program
// writes it by hand; empty when the terminal has none.
std::string UnpaddedCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string text(value);
  for (size_t start; (start = text.find("$<")) != std::string::npos;) {
    size_t end = text.find('>', start);
    if (end == std::string::npos) break;
    text.erase(start, end - start + 1);
  }
  return text;
}

// What a crash writes to give the terminal back: plain attributes, the
// cursor shown, the keypad in normal mode, the normal screen.
std::string CrashRestoreText() {
  std::string text;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) text += UnpaddedCapability(name);
  return text;
}

KeyEvent KeyPress(Key key) {
  return KeyEvent{KeyEvent::Kind::kKey, key};
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

}  // namespace

struct NcursesTerminal::Curses {
  SCREEN* screen = nullptr;
};

std::unique_ptr<NcursesTerminal> NcursesTerminal::Open() {
  if (!isatty(STDOUT_FILENO)) return nullptr;
  std::unique_ptr<tty::KeyInput> input = tty::KeyInput::Open();
  if (input == nullptr) return nullptr;
  static const bool at_exit_registered = std::atexit(EndCursesAtExit) == 0;
  (void)at_exit_registered;
  std::unique_ptr<NcursesTerminal> terminal(new NcursesTerminal());
  terminal->input_ = std::move(input);
  if (!terminal->Start()) return nullptr;
  return terminal;
}

NcursesTerminal::~NcursesTerminal() {
  Close();
}

bool NcursesTerminal::Start() {
  // Our handlers go in first: ncurses leaves signals alone that already have one.
  signals_ = std::make_unique<tty::CaughtSignals>();
  tty::PrepareCrashRestore(STDIN_FILENO, STDOUT_FILENO);  // the modes as found
  ChooseCharacters();
  SCREEN* screen = newterm(nullptr, stdout, input_->stream());
  if (screen == nullptr) {
    Close();
    return false;
  }
  curses_ = std::make_unique<Curses>(Curses{screen});
  set_term(screen);
  cbreak();
  noecho();
  nonl();  // Enter arrives as CR (13), as on the PC
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // waiting is done in NextInput
  set_escdelay(tty::kEscapeDelayMs);
  scrollok(stdscr, FALSE);
  SetUpWriter();
  DefineKeys();
  tty::SetCrashRestoreText(CrashRestoreText());
  return true;
}

void NcursesTerminal::Close() {
  if (curses_ != nullptr) {
    if (!isendwin()) {
      HandOverScreen();
      endwin();
    }
    // Handed over to a program that did not end as it should: its modes go,
    // the ones found at the start come back.
    if (released_) reset_shell_mode();
    delscreen(curses_->screen);
    curses_.reset();
  }
  signals_.reset();
  if (!saved_locale_.empty()) std::setlocale(LC_CTYPE, saved_locale_.c_str());
  saved_locale_.clear();
}

// The user's locale; in the plain C locale, C.UTF-8, where the glyphs exist.
// Any other locale without UTF-8 gets ASCII look-alikes.
void NcursesTerminal::ChooseCharacters() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  saved_locale_ = current != nullptr ? current : "C";
  if (IsPlainLocale(std::setlocale(LC_CTYPE, ""))) std::setlocale(LC_CTYPE, "C.UTF-8");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// ncurses reads the keys; what the terminal shows is drawn by our own writer
// from the terminal description, so ncurses' window stays blank and untouched
// and its key reading never draws over the screen.
void NcursesTerminal::SetUpWriter() {
  tty::TerminalCaps caps = tty::ReadTerminalCaps();
  const tty::WriterColours colours = tty::ChooseWriterColours(
      caps, std::getenv("NO_COLOR"), std::getenv("COLORTERM"), std::getenv("BOOK_PALETTE"));
  mode_ = colours.mode;
  writer_ = std::make_unique<tty::ScreenWriter>(std::move(caps), mode_, utf8_, colours.palette);
}

// The common sequences first, then what the terminal description says,
// which wins where the two differ.
void NcursesTerminal::DefineKeys() {
  for (const tty::SequenceKey& entry : tty::CommonSequences()) {
    define_key(entry.sequence, tty::KeyCodeOf(entry.key));
  }
  for (const tty::NamedKey& entry : tty::TerminfoKeys()) {
    const char* sequence = tigetstr(entry.capability);
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1) || *sequence == '\0')
      continue;
    define_key(sequence, tty::KeyCodeOf(entry.key));
  }
}

int NcursesTerminal::Rows() {
  return curses_ != nullptr ? LINES : 25;
}

int NcursesTerminal::Columns() {
  return curses_ != nullptr ? COLS : kColumns;
}

bool NcursesTerminal::HasColour() {
  return mode_ != ColourMode::kMonochrome;
}

void NcursesTerminal::Present(const ScreenMemory& screen) {
  if (curses_ == nullptr || released_) return;
  if (!shown_valid_) ClearScreen();
  output_.clear();
  writer_->Update(screen, LINES, COLS, output_);
  Send();
}

// ncurses clears the terminal (sending first what it owes after a hand-over:
// the alternate screen, the keypad mode), and the writer starts afresh.
void NcursesTerminal::ClearScreen() {
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  writer_->Cleared();
  shown_valid_ = true;
}

// Attributes off, the cursor shown and where ncurses left it, before
// ncurses gives the terminal back.
void NcursesTerminal::HandOverScreen() {
  output_.clear();
  writer_->HandOver(output_);
  Send();
}

void NcursesTerminal::RepaintAfterStop() {
  ClearScreen();
  output_.clear();
  writer_->Repaint(output_);
  Send();
}

void NcursesTerminal::Send() {
  WriteAll(STDOUT_FILENO, output_);
}

std::optional<KeyEvent> NcursesTerminal::ReadKey(int timeout_ms) {
  if (curses_ == nullptr) return std::nullopt;
  Deadline deadline(timeout_ms);
  TakeTypedAhead(true);  // what came while the program was busy
  for (;;) {
    // A quit that comes while a key is read (also in the middle of an
    // escape sequence) wins over that key and the keys waiting.
    if (quit_) return KeyEvent{KeyEvent::Kind::kQuit, {}, *std::exchange(quit_, std::nullopt)};
    if (std::optional<KeyEvent> waiting = typed_ahead_.Take()) return waiting;
    const std::optional<Input> input = NextInput(deadline.Remaining());
    if (!input && !quit_) return std::nullopt;
    if (!input) continue;
    // It came while we waited for it, and so did what came with it (a paste).
    if (std::optional<KeyEvent> event = Translate(*input)) typed_ahead_.AddUnbounded(*event);
    TakeTypedAhead(false);
  }
}

// Reads every key that is waiting already into typed_ahead_. When bounded
// (they came while the program was busy), a key that finds the PC's 15 keys
// waiting is dropped with the bell.
void NcursesTerminal::TakeTypedAhead(bool bounded) {
  while (!quit_) {
    const std::optional<Input> input = NextInput(0);
    if (!input) return;
    const std::optional<KeyEvent> event = Translate(*input);
    if (!event) continue;
    if (!bounded) {
      typed_ahead_.AddUnbounded(*event);
    } else if (!typed_ahead_.Add(*event)) {
      Beep();
    }
  }
}

// The next character or key code; waits at most timeout_ms (< 0: for ever)
// and acts on the signals that come meanwhile. A signal that asks the run to
// end is noted in quit_ and ends the wait without input.
std::optional<Input> NcursesTerminal::NextInput(int timeout_ms) {
  if (pending_input_) return std::exchange(pending_input_, std::nullopt);
  Deadline deadline(timeout_ms);
  for (;;) {
    wint_t ch = 0;
    int got = wget_wch(stdscr, &ch);
    if (got == KEY_CODE_YES) return Input{true, static_cast<int>(ch)};
    if (got == OK) return Input{false, static_cast<int>(ch)};
    int remaining = deadline.Remaining();
    tty::Wake wake = tty::WaitForInput(input_->fd(), remaining);
    if (wake.signal != 0) {
      ActOnSignal(wake.signal);
    } else if (wake.hangup) {
      ActOnSignal(SIGHUP);
    }
    if (quit_) return std::nullopt;
    if (!wake.signal && !wake.hangup && !wake.readable && remaining == 0) {
      return std::nullopt;
    }
  }
}

std::optional<KeyEvent> NcursesTerminal::Translate(Input input) {
  std::optional<Key> key;
  if (input.is_code) {
    if (input.value == KEY_RESIZE) {
      shown_valid_ = false;
      return KeyEvent{KeyEvent::Kind::kResize, {}};
    }
    if (input.value == KEY_BACKSPACE) return KeyPress(Key{false, 8});
    if (input.value == KEY_ENTER) return KeyPress(Key{false, 13});
    key = tty::KeyOfCode(input.value);
  } else if (input.value == kEscChar) {
    key = ReadEscape();
  } else {
    key = tty::KeyOfChar(static_cast<char32_t>(input.value));
  }
  if (!key) return std::nullopt;
  return KeyPress(*key);
}

// ESC has come: Esc alone, Alt with a key, or a sequence no table knows.
std::optional<Key> NcursesTerminal::ReadEscape() {
  std::vector<Input> after;
  bool nothing_more = false;
  for (;;) {
    tty::EscapeOutcome outcome = tty::DecodeEscape(after, nothing_more);
    if (outcome.kind == tty::EscapeOutcome::Kind::kDoneKeepLast) pending_input_ = after.back();
    if (outcome.kind != tty::EscapeOutcome::Kind::kNeedMore) return outcome.key;
    // What ncurses read past the ESC is there at once; the rest of a
    // sequence may take a moment.
    std::optional<Input> next = NextInput(after.empty() ? 0 : tty::kEscapeDelayMs);
    if (next) {
      after.push_back(*next);
    } else {
      nothing_more = true;
    }
  }
}

void NcursesTerminal::ActOnSignal(int signal) {
  if (signal == SIGTSTP) {
    Suspend();
    return;
  }
  quit_ = QuitBySignal(signal);
}

// Ctrl+Z: give the terminal back, stop, and on continuing take it back and
// show the screen as it was.
void NcursesTerminal::Suspend() {
  HandOverScreen();
  def_prog_mode();
  endwin();
  signals_->Release(SIGTSTP);
  raise(SIGTSTP);  // stopped here until continued
  signals_->Catch(SIGTSTP);
  reset_prog_mode();
  RepaintAfterStop();
}

void NcursesTerminal::Beep() {
  if (curses_ != nullptr) beep();
}

void NcursesTerminal::Release() {
  if (curses_ == nullptr || released_) return;
  HandOverScreen();
  def_prog_mode();
  endwin();
  released_ = true;
}

void NcursesTerminal::Reclaim() {
  if (curses_ == nullptr || !released_) return;
  reset_prog_mode();
  tty::ForgetStop();  // a Ctrl+Z meanwhile was for the other program
  released_ = false;
  shown_valid_ = false;
}

std::unique_ptr<Terminal> OpenTerminal() {
  return NcursesTerminal::Open();
}

}  // namespace platform
