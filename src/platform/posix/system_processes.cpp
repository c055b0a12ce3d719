#include "platform/posix/system_processes.h"

#include <fcntl.h>
#include <langinfo.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "codepage/glyphs.h"
#include "platform/posix/signals.h"
#include "platform/posix/write_all.h"

extern char** environ;

namespace platform {
namespace {

// The signals whose handling the viewer changes (the terminal catches some,
// the wait ignores others); a started program gets them at their defaults.
constexpr std::array<int, 10> kChangedSignals = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,   SIGTSTP,
                                                 SIGTTIN, SIGTTOU, SIGPIPE, SIGWINCH, SIGCHLD};

constexpr int kQuitGraceMs = 1000;  // how long a program may take to end after a quit

void WriteOut(std::string_view text) {
  posix::WriteAll(STDOUT_FILENO, text);
}

// While a program runs, the viewer ignores the keyboard's interrupt and quit
// signals, as a shell does for a foreground job, and Ctrl+Z stops it as well
// as the program (so that the shell's fg continues both). A signal that was
// ignored before stays ignored.
class WaitingSignals {
 public:
  WaitingSignals() {
    Set(0, SIGINT, SIG_IGN);
    Set(1, SIGQUIT, SIG_IGN);
    Set(2, SIGTSTP, SIG_DFL);
  }
  ~WaitingSignals() {
    for (size_t i = 0; i < saved_.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }
  WaitingSignals(const WaitingSignals&) = delete;
  WaitingSignals& operator=(const WaitingSignals&) = delete;

 private:
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGQUIT, SIGTSTP};
  void Set(size_t i, int signal, void (*handler)(int)) {
    sigaction(signal, nullptr, &saved_[i]);
    if (saved_[i].sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
  std::array<struct sigaction, kSignals.size()> saved_{};
};

RunOutcome NotStarted(int error) {
  RunOutcome outcome;
  outcome.error = error;
  outcome.failure = error == ENOENT   ? RunOutcome::Failure::kNotFound
                    : error == ENOMEM ? RunOutcome::Failure::kNoMemory
                                      : RunOutcome::Failure::kOther;
  return outcome;
}

void Reap(pid_t pid, int options) {
  int status = 0;
  while (waitpid(pid, &status, options) < 0 && errno == EINTR) {
  }
}

// tty::WaitForInput for the waits while the terminal is handed over: a
// change of its size noted before does not end the wait at once (it would
// end every wait of the loop, and the loop would spin). It is not needed:
// the viewer reads the size again when it takes the terminal back.
tty::Wake WaitPastResize(int fd, int timeout_ms) {
  tty::TakeResize();
  return tty::WaitForInput(fd, timeout_ms);
}

// Whether the process of pidfd ends within ms milliseconds.
bool EndsWithin(int pidfd, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const tty::Wake wake = WaitPastResize(pidfd, static_cast<int>(left.count()));
    if (wake.readable || wake.hangup) return true;
  }
}

bool IsKeyboardSignal(int signal) {
  return signal == SIGINT || signal == SIGQUIT || signal == SIGTSTP;
}

// Waits until the program ends or a signal asks the viewer to end. That
// signal is passed on to the program, which gets a moment to end; one that
// does not is killed, so that it does not outlive the viewer.
std::optional<QuitSignal> WaitFor(pid_t pid) {
  // Through syscall: the C library's header of this call lacks C linkage.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {  // a kernel without process descriptors: a plain wait
    Reap(pid, 0);
    return std::nullopt;
  }
  std::optional<QuitSignal> quit;
  for (;;) {
    const tty::Wake wake = WaitPastResize(pidfd, -1);
    if (wake.readable || wake.hangup) break;
    // The keyboard's signals are the program's (one noted just before it
    // started included); any other that is noted asks the viewer to end.
    if (wake.signal != 0 && !IsKeyboardSignal(wake.signal)) {
      quit = QuitBySignal(wake.signal);
      kill(pid, wake.signal);
      if (!EndsWithin(pidfd, kQuitGraceMs)) {
        kill(pid, SIGKILL);
        EndsWithin(pidfd, kQuitGraceMs);
      }
      break;
    }
  }
  close(pidfd);
  Reap(pid, quit ? WNOHANG : 0);
  return quit;
}

// Stops the viewer as Ctrl+Z would without its handler, until continued.
void StopHere() {
  struct sigaction saved {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &saved);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &saved, nullptr);
}

int TerminalRows() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return 25;
  return size.ws_row;
}

// Where the keys come from: standard input when it is the terminal, else the
// controlling terminal itself, open for as long as the object lives.
class Keyboard {
 public:
  Keyboard() {
    if (!isatty(STDIN_FILENO)) fd_ = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  }
  ~Keyboard() {
    if (fd_ != STDIN_FILENO && fd_ >= 0) close(fd_);
  }
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = STDIN_FILENO;
};

// Reads whatever the key sent (an escape sequence comes in one piece, or
// nearly), so that none of it is left for the viewer.
void UseUpKey(int fd) {
  std::array<char, 64> bytes{};
  do {
    if (read(fd, bytes.data(), bytes.size()) <= 0) return;
  } while (WaitPastResize(fd, 30).readable);
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace

std::string ShownText(std::string_view codes, bool utf8) {
  std::string shown;
  for (const char c : codes) {
    const auto code = static_cast<uint8_t>(c);
    if (utf8) {
      AppendUtf8(shown, codepage::ShownGlyph(code));
    } else {
      shown += codepage::Cp437ToAscii(code);
    }
  }
  return shown;
}

SystemProcesses::SystemProcesses() {
  sigemptyset(&defaults_);
  for (const int signal : kChangedSignals) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    if (now.sa_handler != SIG_IGN) sigaddset(&defaults_, signal);
  }
}

RunOutcome SystemProcesses::Run(const std::string& program,
                                const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  posix_spawnattr_setsigdefault(&attributes, &defaults_);
  posix_spawnattr_setsigmask(&attributes, &unblocked);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  RunOutcome outcome;
  {
    const WaitingSignals waiting;
    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    if (error != 0) {
      outcome = NotStarted(error);
    } else {
      outcome.started = true;
      outcome.quit = WaitFor(pid);
    }
  }
  posix_spawnattr_destroy(&attributes);
  tty::ForgetKeyboardSignals();
  return outcome;
}

// The text comes from the book: shown in the terminal's character set, so
// that no byte of it acts on the terminal.
void SystemProcesses::StartScreen(std::string_view text) {
  WriteOut("\x1b[H\x1b[2J");
  WriteOut(ShownText(text, std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0));
  WriteOut("\r\n");
}

std::optional<QuitSignal> SystemProcesses::PauseForKey(std::string_view text) {
  const size_t width = 80;
  const size_t column = text.size() >= width ? 1 : 1 + (width - text.size()) / 2;
  WriteOut("\x1b[" + std::to_string(TerminalRows() - 1) + ";" + std::to_string(column) + "H");
  WriteOut("\x1b[0;1;33;40m");
  WriteOut(text);
  WriteOut("\x1b[0m");

  const Keyboard keyboard;
  if (keyboard.fd() < 0) return std::nullopt;  // no keyboard to wait for
  termios saved{};
  const bool terminal = tcgetattr(keyboard.fd(), &saved) == 0;
  if (terminal) {
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(keyboard.fd(), TCSANOW, &raw);
  }
  std::optional<QuitSignal> quit;
  for (;;) {
    const tty::Wake wake = WaitPastResize(keyboard.fd(), -1);
    if (wake.readable) {
      UseUpKey(keyboard.fd());
      break;
    }
    if (wake.hangup) {
      quit = QuitSignal::kHangUp;
      break;
    }
    if (wake.signal == SIGTSTP) {
      StopHere();
      continue;
    }
    if (wake.signal != 0) {
      quit = QuitBySignal(wake.signal);
      break;
    }
  }
  if (terminal) tcsetattr(keyboard.fd(), TCSANOW, &saved);
  // The message is the viewer's, not the program's: gone from the terminal
  // the viewer leaves behind when it ends.
  WriteOut("\r\x1b[2K");
  return quit;
}

}  // namespace platform
