#include "platform/posix/system_processes.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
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

// While a program runs, the viewer ignores the interrupt and quit signals,
// as a shell does for a foreground job (the keyboard's reach the program's
// group alone; these would come by kill, or from a terminal the program does
// not have), and a stop stops it. A signal that was ignored before stays
// ignored.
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

// Makes group the terminal's foreground process group. The viewer may ask
// from the background (taking the terminal back from the program), and the
// program before it has the terminal: SIGTTOU, which would stop either, is
// blocked meanwhile, as a shell does. Safe between fork and exec.
void GiveTerminal(int fd, pid_t group) {
  sigset_t stop;
  sigset_t old;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTTOU);
  sigprocmask(SIG_BLOCK, &stop, &old);
  tcsetpgrp(fd, group);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The terminal as a shell hands it to a foreground job: the controlling
// terminal, when the viewer's process group has it now (else the program
// runs without it, as the viewer does). The program's group gets it before
// the program starts and gives it back when it ends or stops; the program's
// modes at its stop come back when it goes on.
class JobTerminal {
 public:
  JobTerminal() {
    fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ >= 0 && tcgetpgrp(fd_) != getpgrp()) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~JobTerminal() {
    TakeBack();
    if (fd_ >= 0) close(fd_);
  }
  JobTerminal(const JobTerminal&) = delete;
  JobTerminal& operator=(const JobTerminal&) = delete;

  // What the new program's process gives its group (-1: nothing).
  int fd() const { return fd_; }
  void Handed() { handed_ = fd_ >= 0; }

  // Back to the viewer's group, with the program's modes noted.
  void TakeBack() {
    if (!handed_) return;
    program_modes_known_ = tcgetattr(fd_, &program_modes_) == 0;
    GiveTerminal(fd_, getpgrp());
    handed_ = false;
  }
  // To the program's group again with its modes, when the viewer has the
  // terminal (continued in the foreground, not in the background).
  void HandOnAgain(pid_t group) {
    if (fd_ < 0 || handed_ || tcgetpgrp(fd_) != getpgrp()) return;
    if (program_modes_known_) tcsetattr(fd_, TCSADRAIN, &program_modes_);
    GiveTerminal(fd_, group);
    handed_ = true;
  }

 private:
  int fd_ = -1;
  bool handed_ = false;
  termios program_modes_{};
  bool program_modes_known_ = false;
};

// What the new process needs between fork and exec, all made before the
// fork: in the child only calls that are safe there.
struct Launch {
  const char* program = nullptr;
  char* const* argv = nullptr;
  const sigset_t* defaults = nullptr;
  int terminal = -1;    // given to the program's group, unless -1
  pid_t viewer = 0;     // the parent; the child ends when it is gone
  int error_pipe = -1;  // where a failed exec tells its error number
};

// The child: a process group of its own with the terminal, ended by the
// kernel when the viewer dies, every signal but the ignored ones at its
// default action and none blocked; then the program.
[[noreturn]] void StartChild(const Launch& launch) {
  setpgid(0, 0);
  if (launch.terminal >= 0) GiveTerminal(launch.terminal, getpid());
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != launch.viewer) _exit(127);  // the viewer died before the call
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  sigemptyset(&by_default.sa_mask);
  for (const int signal : kChangedSignals) {
    if (sigismember(launch.defaults, signal) == 1) sigaction(signal, &by_default, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(launch.program, launch.argv, environ);
  const int error = errno;
  while (write(launch.error_pipe, &error, sizeof error) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// The error number a failed exec sent, or 0 when the program was started
// (the pipe closed by the exec).
int ExecError(int error_pipe) {
  int error = 0;
  ssize_t got = 0;
  while ((got = read(error_pipe, &error, sizeof error)) < 0 && errno == EINTR) {
  }
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// Starts the program as a process of its own group (the group's number is
// its process number); its pid, or the error number why not.
pid_t Spawn(Launch launch, int& error) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    error = errno;
    return -1;
  }
  launch.error_pipe = pipe_fds[1];
  launch.viewer = getpid();
  // No handler of the viewer's runs in the child before its defaults are set.
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  const pid_t pid = fork();
  if (pid == 0) StartChild(launch);
  error = pid < 0 ? errno : 0;
  if (pid > 0) setpgid(pid, pid);  // also here, so that a signal to the group finds it at once
  sigprocmask(SIG_SETMASK, &old, nullptr);
  close(pipe_fds[1]);
  if (pid > 0) error = ExecError(pipe_fds[0]);
  close(pipe_fds[0]);
  if (pid > 0 && error != 0) {
    Reap(pid, 0);
    return -1;
  }
  return pid;
}

bool Stopped(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOHANG) == 0 &&
         info.si_pid == pid;
}

// The program has stopped (Ctrl+Z): the viewer takes the terminal back and
// stops as well, so that the shell that started it sees the whole job
// stopped; continued, it hands the terminal on again and continues the
// program.
void StopAlongside(pid_t group, JobTerminal& terminal) {
  terminal.TakeBack();
  StopHere();
  terminal.HandOnAgain(group);
  killpg(group, SIGCONT);
}

// Waits until the program ends or a signal asks the viewer to end. That
// signal is passed on to the program's whole process group, which gets a
// moment to end; one that does not is killed, so that none outlives the
// viewer.
std::optional<QuitSignal> WaitFor(pid_t pid, JobTerminal& terminal) {
  // Through syscall: the C library's header of this call lacks C linkage.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {  // a kernel without process descriptors: a plain wait
    Reap(pid, 0);
    return std::nullopt;
  }
  std::optional<QuitSignal> quit;
  for (;;) {
    tty::TakeResize();
    const tty::Wake wake = tty::WaitForInputOrChild(pidfd, -1);
    if (wake.readable || wake.hangup) break;
    if (wake.child && Stopped(pid)) StopAlongside(pid, terminal);
    // The keyboard's signals are the program's (one noted just before it
    // started included); any other that is noted asks the viewer to end.
    if (wake.signal != 0 && !IsKeyboardSignal(wake.signal)) {
      quit = QuitBySignal(wake.signal);
      killpg(pid, wake.signal);
      if (!EndsWithin(pidfd, kQuitGraceMs)) {
        killpg(pid, SIGKILL);
        EndsWithin(pidfd, kQuitGraceMs);
      }
      break;
    }
  }
  close(pidfd);
  Reap(pid, quit ? WNOHANG : 0);
  return quit;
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

// The pause's text centred on the next-to-last row, yellow on black; what
// the program wrote stays around it, unless the row is to be cleared first.
void ShowPauseLine(std::string_view text, bool clear_row) {
  const size_t width = 80;
  const size_t column = text.size() >= width ? 1 : 1 + (width - text.size()) / 2;
  const std::string row = std::to_string(TerminalRows() - 1);
  if (clear_row) WriteOut("\x1b[" + row + "H\x1b[2K");
  WriteOut("\x1b[" + row + ";" + std::to_string(column) + "H");
  WriteOut("\x1b[0;1;33;40m");
  WriteOut(text);
  WriteOut("\x1b[0m");
}

// The keyboard's modes while the pause waits: one key, without echo or line
// editing; the modes found come back with Restore and at the end.
class SingleKeys {
 public:
  explicit SingleKeys(int fd) : fd_(fd), known_(tcgetattr(fd, &found_) == 0) { Set(); }
  ~SingleKeys() { Restore(); }
  SingleKeys(const SingleKeys&) = delete;
  SingleKeys& operator=(const SingleKeys&) = delete;

  void Set() {
    if (!known_) return;
    termios single = found_;
    single.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    single.c_cc[VMIN] = 1;
    single.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &single);
  }
  void Restore() {
    if (known_) tcsetattr(fd_, TCSANOW, &found_);
  }

 private:
  int fd_;
  termios found_{};
  bool known_;
};

}  // namespace

std::string ShownText(std::string_view codes, bool utf8) {
  if (utf8) return codepage::Cp437ToUtf8(codes);
  std::string shown;
  for (const char c : codes) shown += codepage::Cp437ToAscii(static_cast<uint8_t>(c));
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

  RunOutcome outcome;
  const WaitingSignals waiting;
  const tty::ChildWatch child_watch;
  {
    JobTerminal terminal;  // the viewer's again when it goes, whatever happened
    Launch launch;
    launch.program = program.c_str();
    launch.argv = argv.data();
    launch.defaults = &defaults_;
    launch.terminal = terminal.fd();
    int error = 0;
    const pid_t pid = Spawn(launch, error);
    terminal.Handed();
    if (pid < 0) {
      outcome = NotStarted(error);
    } else {
      outcome.started = true;
      outcome.quit = WaitFor(pid, terminal);
    }
  }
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
  ShowPauseLine(text, false);
  const Keyboard keyboard;
  if (keyboard.fd() < 0) return std::nullopt;  // no keyboard to wait for
  SingleKeys single_keys(keyboard.fd());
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
      // The shell that continues the viewer sets its own modes and writes
      // on the terminal meanwhile: the pause's come back, and its line on a
      // row of its own.
      single_keys.Restore();
      StopHere();
      single_keys.Set();
      ShowPauseLine(text, true);
      continue;
    }
    if (wake.signal != 0) {
      quit = QuitBySignal(wake.signal);
      break;
    }
  }
  single_keys.Restore();
  // The message is the viewer's, not the program's: gone from the terminal
  // the viewer leaves behind when it ends.
  WriteOut("\r\x1b[2K");
  return quit;
}

}  // namespace platform
