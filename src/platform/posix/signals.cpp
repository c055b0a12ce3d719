#include "platform/posix/signals.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include "platform/posix/write_all.h"

namespace platform::tty {
namespace {

// The one signal noted and not yet acted on (0: none). A signal that ends
// the program wins over a stop.
volatile std::sig_atomic_t g_pending_signal = 0;

void NoteSignal(int signal) {
  if (signal != SIGTSTP || g_pending_signal == 0) g_pending_signal = signal;
}

// The terminal's size changed (SIGWINCH) and nobody has asked yet.
volatile std::sig_atomic_t g_resized = 0;

void NoteResize(int) {
  g_resized = 1;
}

// A child's state changed (SIGCHLD, while a ChildWatch lives) and no wait
// has taken it yet.
volatile std::sig_atomic_t g_child_changed = 0;

void NoteChild(int) {
  g_child_changed = 1;
}

// What a crash handler gives back (see PrepareCrashRestore). Written only
// with every handler of ours in place and read only by the crash handler.
struct CrashRestore {
  volatile std::sig_atomic_t armed = 0;
  int terminal_fd = -1;
  int output_fd = -1;
  termios modes{};
  char text[256] = {};
  size_t length = 0;
};
CrashRestore g_crash;

// Room for the crash handler when the fault is a stack overflow.
alignas(16) char g_crash_stack[64 * 1024];

// Only calls that are safe in a signal handler: the terminal modes, the
// prepared strings, then the signal again by its default action (the
// handler was set with SA_RESETHAND and SA_NODEFER, so it acts at once; a
// fault returns to the faulting instruction, which faults again).
void GiveBackPrepared() {
  if (!g_crash.armed) return;
  g_crash.armed = 0;
  tcsetattr(g_crash.terminal_fd, TCSANOW, &g_crash.modes);
  posix::WriteAll(g_crash.output_fd, {g_crash.text, g_crash.length});
}

void GiveBackAndCrash(int signal) {
  GiveBackPrepared();
  raise(signal);
}

void SetCrashHandler(int signal) {
  struct sigaction action {};
  action.sa_handler = GiveBackAndCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  sigaction(signal, &action, nullptr);
}

// An alternate stack for the crash handler, unless one is set already.
void ProvideCrashStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t stack{};
  stack.ss_sp = g_crash_stack;
  stack.ss_size = sizeof g_crash_stack;
  sigaltstack(&stack, nullptr);
}

void SetHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

// The default action, unblocked: a signal raised now acts at once.
void ActByDefault(int signal) {
  SetHandler(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

sigset_t BuildWatchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kCaughtSignals) sigaddset(&set, signal);
  for (int signal : QuitPathSignals()) sigaddset(&set, signal);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGCHLD);
  return set;
}

// The signals blocked while a noted one is looked at: built once, as every
// key read blocks them.
const sigset_t& WatchedSignals() {
  static const sigset_t set = BuildWatchedSignals();
  return set;
}

// Call with the watched signals blocked.
int TakePendingSignal() {
  int signal = g_pending_signal;
  g_pending_signal = 0;
  return signal;
}

// The signal's handler as it was, when it acts by default (else nothing:
// it is ignored or someone handles it already).
std::optional<struct sigaction> DefaultAction(int signal) {
  struct sigaction saved {};
  if (sigaction(signal, nullptr, &saved) != 0) return std::nullopt;
  if ((saved.sa_flags & SA_SIGINFO) != 0 || saved.sa_handler != SIG_DFL) return std::nullopt;
  return saved;
}

}  // namespace

std::vector<int> QuitPathSignals() {
  std::vector<int> signals = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM,
                              SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

void PrepareCrashRestore(int terminal_fd, int output_fd) {
  g_crash.armed = 0;
  g_crash.terminal_fd = terminal_fd;
  g_crash.output_fd = output_fd;
  g_crash.length = 0;
  if (tcgetattr(terminal_fd, &g_crash.modes) == 0) g_crash.armed = 1;
}

void SetCrashRestoreText(std::string_view text) {
  std::sig_atomic_t armed = g_crash.armed;
  g_crash.armed = 0;
  g_crash.length = std::min(text.size(), sizeof g_crash.text - 1);
  std::memcpy(g_crash.text, text.data(), g_crash.length);
  g_crash.armed = armed;
}

CaughtSignals::CaughtSignals() {
  for (size_t i = 0; i < kCaughtSignals.size(); ++i) {
    sigaction(kCaughtSignals[i], nullptr, &saved_[i]);
    if (saved_[i].sa_handler == SIG_IGN) continue;
    caught_[i] = true;
    Catch(kCaughtSignals[i]);
  }
  for (int signal : QuitPathSignals()) {
    if (std::optional<struct sigaction> saved = DefaultAction(signal)) {
      others_.emplace_back(signal, *saved);
      Catch(signal);
    }
  }
  struct sigaction resize_saved {};
  if (sigaction(SIGWINCH, nullptr, &resize_saved) == 0) {
    others_.emplace_back(SIGWINCH, resize_saved);
    SetHandler(SIGWINCH, NoteResize);
  }
  ProvideCrashStack();
  for (int signal : kCrashSignals) {
    if (std::optional<struct sigaction> saved = DefaultAction(signal)) {
      others_.emplace_back(signal, *saved);
      SetCrashHandler(signal);
    }
  }
}

CaughtSignals::~CaughtSignals() {
  g_crash.armed = 0;
  for (const auto& [signal, saved] : others_) sigaction(signal, &saved, nullptr);
  for (size_t i = 0; i < kCaughtSignals.size(); ++i) {
    if (caught_[i]) sigaction(kCaughtSignals[i], &saved_[i], nullptr);
  }
}

void CaughtSignals::Catch(int signal) {
  SetHandler(signal, NoteSignal);
}
void CaughtSignals::Release(int signal) {
  ActByDefault(signal);
}

namespace {

// Waits as WaitForInput and WaitForInputOrChild tell.
Wake Wait(int fd, int timeout_ms, bool child) {
  sigset_t old;
  sigprocmask(SIG_BLOCK, &WatchedSignals(), &old);
  Wake wake;
  wake.signal = TakePendingSignal();
  if (wake.signal == 0 && g_resized == 0 && !(child && g_child_changed != 0)) {
    pollfd input{fd, POLLIN, 0};
    timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    int ready = ppoll(&input, 1, timeout_ms < 0 ? nullptr : &limit, &old);
    if (ready > 0) {
      wake.hangup = (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
      wake.readable = !wake.hangup && (input.revents & POLLIN) != 0;
    } else if (ready < 0 && errno == EINTR) {
      wake.signal = TakePendingSignal();
    }
  }
  if (child) {
    wake.child = g_child_changed != 0;
    g_child_changed = 0;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return wake;
}

}  // namespace

Wake WaitForInput(int fd, int timeout_ms) {
  return Wait(fd, timeout_ms, false);
}

Wake WaitForInputOrChild(int fd, int timeout_ms) {
  return Wait(fd, timeout_ms, true);
}

ChildWatch::ChildWatch() {
  struct sigaction action {};
  action.sa_handler = NoteChild;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGCHLD, &action, &saved_);
}

ChildWatch::~ChildWatch() {
  sigaction(SIGCHLD, &saved_, nullptr);
}

bool TakeResize() {
  sigset_t old;
  sigprocmask(SIG_BLOCK, &WatchedSignals(), &old);
  const bool resized = g_resized != 0;
  g_resized = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return resized;
}

void GiveBackAtExit() {
  GiveBackPrepared();
}

void EndBySignal(int signal) {
  ActByDefault(signal);
  raise(signal);
  _exit(128 + signal);
}

void ForgetStop() {
  sigset_t old;
  sigprocmask(SIG_BLOCK, &WatchedSignals(), &old);
  if (g_pending_signal == SIGTSTP) g_pending_signal = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void ForgetKeyboardSignals() {
  sigset_t old;
  sigprocmask(SIG_BLOCK, &WatchedSignals(), &old);
  if (g_pending_signal == SIGTSTP || g_pending_signal == SIGINT) g_pending_signal = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace platform::tty
