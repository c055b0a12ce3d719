#include "platform/tty/tty_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/posix/write_all.h"
#include "platform/tty/terminal_caps.h"
#include "platform/tty/terminal_modes.h"

namespace platform {
namespace {

using tty::ColourMode;
using tty::Input;

constexpr char32_t kEscChar = 0x1B;

// A positive number from the environment (LINES, COLUMNS), else 0.
int EnvironmentNumber(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 && value < 10000 ? static_cast<int>(value) : 0;
}

// The modes of a program that reads single keys: no line editing and no
// echo, CR (Enter) not turned into a line feed, the keyboard's signals
// kept (without flushing what was typed); line feeds sent as they are, tabs
// not expanded; a read takes what is there without waiting.
termios ProgramModes(termios modes) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_lflag |= ISIG | NOFLSH;
  modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR | TABDLY);
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  return modes;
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

// What clears the whole screen and puts the cursor at the top left.
std::string ClearText() {
  std::string text = tty::DescriptionString("clear");
  if (text.empty()) text = tty::DescriptionString("home") + tty::DescriptionString("ed");
  return text;
}

KeyEvent KeyPress(Key key) {
  return KeyEvent{KeyEvent::Kind::kKey, key};
}

}  // namespace

struct TtyTerminal::Modes {
  termios found{};
  termios program{};
  bool known = false;  // the keys' descriptor is a terminal whose modes were read
};

std::unique_ptr<TtyTerminal> TtyTerminal::Open() {
  if (!isatty(STDOUT_FILENO)) return nullptr;
  std::unique_ptr<tty::KeyInput> input = tty::KeyInput::Open();
  if (input == nullptr) return nullptr;
  // Whatever way the program ends through exit(), the terminal is not left
  // in the state the viewer put it in.
  static const bool at_exit_registered = std::atexit(tty::GiveBackAtExit) == 0;
  (void)at_exit_registered;
  std::unique_ptr<TtyTerminal> terminal(new TtyTerminal());
  terminal->input_ = std::move(input);
  if (!terminal->Start()) return nullptr;
  return terminal;
}

TtyTerminal::~TtyTerminal() {
  Close();
}

bool TtyTerminal::Start() {
  signals_ = std::make_unique<tty::CaughtSignals>();
  tty::PrepareCrashRestore(input_->fd(), STDOUT_FILENO);  // the modes as found
  ChooseCharacters();
  if (!tty::OpenTerminalDescription(STDOUT_FILENO)) {
    Close();
    return false;
  }
  modes_ = std::make_unique<Modes>();
  if (tcgetattr(input_->fd(), &modes_->found) == 0) {
    modes_->program = ProgramModes(modes_->found);
    modes_->known = true;
  }
  SetUpWriter();
  SetUpKeys();
  const tty::ModeCaps mode_caps = tty::ReadModeCaps();
  alternate_screen_ = !mode_caps.smcup.empty() && !mode_caps.rmcup.empty();
  modes_text_ = tty::ChooseModeTexts(mode_caps, tty::WheelAsKeysWanted(std::getenv("BOOK_MOUSE")));
  bell_ = tty::DescriptionString("bel");
  if (bell_.empty()) bell_ = tty::DescriptionString("flash");
  clear_ = ClearText();
  ReadSize();
  tty::SetCrashRestoreText(modes_text_.crash);
  TakeOver();
  return true;
}

void TtyTerminal::Close() {
  if (modes_ != nullptr) {
    // Also after a hand-over to a program that did not end as it should:
    // the modes it may have left go, the ones found at the start come back.
    if (!released_) {
      GiveBack();
    } else {
      output_ = modes_text_.end_handed_over;
      Send();
      if (modes_->known) tcsetattr(input_->fd(), TCSADRAIN, &modes_->found);
    }
    modes_.reset();
    tty::CloseTerminalDescription();
  }
  signals_.reset();
  if (!saved_locale_.empty()) std::setlocale(LC_CTYPE, saved_locale_.c_str());
  saved_locale_.clear();
}

// The program's modes, the alternate screen, the keypad sending its keys,
// the wheel as arrow keys; what a started program may have left on, off.
void TtyTerminal::TakeOver() {
  if (modes_->known) tcsetattr(input_->fd(), TCSADRAIN, &modes_->program);
  output_ = modes_text_.take_over;
  Send();
  shown_valid_ = false;
}

// Attributes off, the cursor shown at the bottom left, the normal screen,
// the keypad in its normal mode and the modes as they were found.
void TtyTerminal::GiveBack() {
  output_.clear();
  writer_->HandOver(output_);
  output_ += tty::Expand(tty::DescriptionString("cup"), rows_ - 1, 0);
  output_ += modes_text_.give_back;
  Send();
  if (modes_->known) tcsetattr(input_->fd(), TCSADRAIN, &modes_->found);
}

// The user's locale; in the plain C locale, C.UTF-8, where the glyphs exist.
// Any other locale without UTF-8 gets ASCII look-alikes.
void TtyTerminal::ChooseCharacters() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  saved_locale_ = current != nullptr ? current : "C";
  if (IsPlainLocale(std::setlocale(LC_CTYPE, ""))) std::setlocale(LC_CTYPE, "C.UTF-8");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

void TtyTerminal::SetUpWriter() {
  tty::TerminalCaps caps = tty::ReadTerminalCaps();
  const tty::WriterColours colours = tty::ChooseWriterColours(
      caps, std::getenv("NO_COLOR"), std::getenv("COLORTERM"), std::getenv("BOOK_PALETTE"));
  mode_ = colours.mode;
  writer_ = std::make_unique<tty::ScreenWriter>(std::move(caps), mode_, utf8_, colours.palette,
                                                colours.black_is_default);
}

// The common sequences, and what the terminal description says, which wins
// where the two differ.
void TtyTerminal::SetUpKeys() {
  const std::vector<const char*> strings = tty::DescribedKeyStrings();
  const std::span<const tty::NamedKey> named = tty::TerminfoKeys();
  std::vector<tty::ByteSequenceKey> described;
  for (size_t i = 0; i < named.size(); ++i) {
    if (strings[i] != nullptr) described.push_back({strings[i], named[i].key});
  }
  decoder_ = std::make_unique<tty::KeyDecoder>(tty::KeySequenceTable(described));
}

// The size the terminal reports; LINES and COLUMNS, where set, win, and the
// description's own size stands in where the terminal tells none.
void TtyTerminal::ReadSize() {
  winsize size{};
  const bool told = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;
  rows_ = told ? size.ws_row : 0;
  columns_ = told ? size.ws_col : 0;
  if (const int env_rows = EnvironmentNumber("LINES")) rows_ = env_rows;
  if (const int env_columns = EnvironmentNumber("COLUMNS")) columns_ = env_columns;
  if (rows_ <= 0) rows_ = tigetnum("lines") > 0 ? tigetnum("lines") : 24;
  if (columns_ <= 0) columns_ = tigetnum("cols") > 0 ? tigetnum("cols") : kColumns;
}

int TtyTerminal::Rows() {
  return rows_;
}

int TtyTerminal::Columns() {
  return columns_;
}

bool TtyTerminal::HasColour() {
  return mode_ != ColourMode::kMonochrome;
}

void TtyTerminal::Present(const ScreenMemory& screen) {
  if (modes_ == nullptr || released_) return;
  if (!shown_valid_) ClearScreen();
  output_.clear();
  writer_->Update(screen, rows_, columns_, output_);
  Send();
}

// Leaving the alternate screen shows the one found at the start: the last
// one of the program is not drawn.
void TtyTerminal::PresentBeforeHandOver(const ScreenMemory& screen) {
  if (!alternate_screen_) Present(screen);
}

void TtyTerminal::ClearScreen() {
  output_ = clear_;
  Send();
  writer_->Cleared();
  shown_valid_ = true;
}

void TtyTerminal::RepaintAfterStop() {
  ClearScreen();
  output_.clear();
  writer_->Repaint(output_);
  Send();
}

void TtyTerminal::Send() {
  posix::WriteAll(STDOUT_FILENO, output_);
}

std::optional<KeyEvent> TtyTerminal::ReadKey(int timeout_ms) {
  if (modes_ == nullptr) return std::nullopt;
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

bool TtyTerminal::CancelRequested() {
  if (modes_ == nullptr) return false;
  TakeTypedAhead(true);  // typed while the program is busy
  return quit_.has_value() || typed_ahead_.TakeKey(keys::kEsc);
}

// Reads every key that is waiting already into typed_ahead_. When bounded
// (they came while the program was busy), a key that finds the PC's 15 keys
// waiting is dropped with the bell.
void TtyTerminal::TakeTypedAhead(bool bounded) {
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

// The bytes that are waiting, as many as one read gives.
void TtyTerminal::ReadWaiting() {
  char bytes[256];
  ssize_t got = read(input_->fd(), bytes, sizeof bytes);
  if (got > 0) decoder_->Add(std::string_view(bytes, static_cast<size_t>(got)));
}

// The next character, key or resize; waits at most timeout_ms (< 0: for
// ever) and acts on the signals that come meanwhile. A signal that asks the
// run to end is noted in quit_ and ends the wait without input. Bytes that
// may be the start of a key sequence or a character wait the escape delay
// for the rest, whatever the timeout.
std::optional<Input> TtyTerminal::NextInput(int timeout_ms) {
  if (pending_input_) return std::exchange(pending_input_, std::nullopt);
  Deadline deadline(timeout_ms);
  bool nothing_more = false;
  for (;;) {
    if (tty::TakeResize()) return Input{Input::Kind::kResize, 0, {}};
    ReadWaiting();
    if (std::optional<Input> input = decoder_->Next(nothing_more)) return input;
    const bool holding = decoder_->Holding();
    const int remaining = holding ? tty::kEscapeDelayMs : deadline.Remaining();
    tty::Wake wake = tty::WaitForInput(input_->fd(), remaining);
    if (wake.signal != 0) {
      ActOnSignal(wake.signal);
    } else if (wake.hangup) {
      ActOnSignal(SIGHUP);
    }
    if (quit_) return std::nullopt;
    if (holding) {
      nothing_more = !wake.readable;
    } else if (!wake.signal && !wake.hangup && !wake.readable && remaining == 0) {
      return std::nullopt;
    }
  }
}

std::optional<KeyEvent> TtyTerminal::Translate(Input input) {
  std::optional<Key> key;
  if (input.kind == Input::Kind::kResize) {
    ReadSize();
    shown_valid_ = false;
    return KeyEvent{KeyEvent::Kind::kResize, {}};
  }
  if (input.kind == Input::Kind::kKey) {
    key = input.key;
  } else if (input.ch == kEscChar) {
    key = ReadEscape();
  } else {
    key = tty::KeyOfChar(input.ch);
  }
  if (!key) return std::nullopt;
  return KeyPress(*key);
}

// ESC has come: Esc alone, Alt with a key, or a sequence no table knows.
std::optional<Key> TtyTerminal::ReadEscape() {
  std::vector<Input> after;
  bool nothing_more = false;
  for (;;) {
    tty::EscapeOutcome outcome = tty::DecodeEscape(after, nothing_more);
    if (outcome.kind == tty::EscapeOutcome::Kind::kDoneKeepLast) pending_input_ = after.back();
    if (outcome.kind != tty::EscapeOutcome::Kind::kNeedMore) return outcome.key;
    // What was read past the ESC is there at once; the rest of a sequence
    // may take a moment.
    std::optional<Input> next = NextInput(after.empty() ? 0 : tty::kEscapeDelayMs);
    if (next) {
      after.push_back(*next);
    } else {
      nothing_more = true;
    }
  }
}

void TtyTerminal::ActOnSignal(int signal) {
  if (signal == SIGTSTP) {
    Suspend();
    return;
  }
  quit_ = QuitBySignal(signal);
}

// Ctrl+Z: give the terminal back, stop, and on continuing take it back and
// show the screen as it was.
void TtyTerminal::Suspend() {
  GiveBack();
  signals_->Release(SIGTSTP);
  raise(SIGTSTP);  // stopped here until continued
  signals_->Catch(SIGTSTP);
  TakeOver();
  ReadSize();  // it may have changed meanwhile
  RepaintAfterStop();
}

void TtyTerminal::Beep() {
  if (modes_ == nullptr) return;
  output_ = bell_;
  Send();
}

void TtyTerminal::Release() {
  if (modes_ == nullptr || released_) return;
  GiveBack();
  released_ = true;
}

void TtyTerminal::Reclaim() {
  if (modes_ == nullptr || !released_) return;
  TakeOver();
  tty::ForgetStop();  // a Ctrl+Z meanwhile was for the other program
  released_ = false;
  ReadSize();
}

std::unique_ptr<Terminal> OpenTerminal() {
  return TtyTerminal::Open();
}

}  // namespace platform
