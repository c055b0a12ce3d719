/*
 * Turns signals into results of a wait for input. Handlers store a number in one process-wide
 * variable, and the waiting side takes it out with the watched signals blocked, so that no handler
 * runs between the read and the clearing. WaitForInput lifts that block only inside ppoll.
 */
#include "platform/tty/signals.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform::tty {
namespace {

// The one signal noted and not yet acted on (0: none). A signal that ends
// the program wins over a stop.
volatile std::sig_atomic_t g_pending_signal = 0;

// SIGTSTP is stored only when nothing is noted; the other signals overwrite. SIGINT then SIGTSTP
// leaves SIGINT, while SIGINT then SIGTERM leaves SIGTERM.
void NoteSignal(int signal) {
  if (signal != SIGTSTP || g_pending_signal == 0) g_pending_signal = signal;
}

void SetHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes resume by themselves; ppoll still fails with EINTR, which
  // WaitForInput relies on.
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

sigset_t WatchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kCaughtSignals) sigaddset(&set, signal);
  sigaddset(&set, SIGWINCH);
  return set;
}

// Call with the watched signals blocked.
int TakePendingSignal() {
  int signal = g_pending_signal;
  g_pending_signal = 0;
  return signal;
}

}  // namespace

CaughtSignals::CaughtSignals() {
  for (size_t i = 0; i < kCaughtSignals.size(); ++i) {
    sigaction(kCaughtSignals[i], nullptr, &saved_[i]);
    // caught_ stays false here, so the destructor leaves this signal alone too.
    if (saved_[i].sa_handler == SIG_IGN) continue;
    caught_[i] = true;
    Catch(kCaughtSignals[i]);
  }
}

CaughtSignals::~CaughtSignals() {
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

Wake WaitForInput(int fd, int timeout_ms) {
  sigset_t watched = WatchedSignals();
  sigset_t old;
  sigprocmask(SIG_BLOCK, &watched, &old);
  Wake wake;
  wake.signal = TakePendingSignal();
  if (wake.signal == 0) {
    pollfd input{fd, POLLIN, 0};
    timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    // Restores the old mask and waits in one step, so a signal held back since the block above
    // interrupts at once. 1500 ms becomes 1 s and 500000000 ns.
    int ready = ppoll(&input, 1, timeout_ms < 0 ? nullptr : &limit, &old);
    if (ready > 0) {
      // Hangup wins: POLLIN together with POLLHUP does not count as readable.
      wake.hangup = (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
      wake.readable = !wake.hangup && (input.revents & POLLIN) != 0;
    } else if (ready < 0 && errno == EINTR) {
      wake.signal = TakePendingSignal();
    }
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return wake;
}

void EndBySignal(int signal) {
  ActByDefault(signal);
  raise(signal);
  // Reached only if raise returns; SIGTERM (15) then gives status 143.
  _exit(128 + signal);
}

void ForgetStop() {
  sigset_t watched = WatchedSignals();
  sigset_t old;
  sigprocmask(SIG_BLOCK, &watched, &old);
  if (g_pending_signal == SIGTSTP) g_pending_signal = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void ForgetKeyboardSignals() {
  sigset_t watched = WatchedSignals();
  sigset_t old;
  sigprocmask(SIG_BLOCK, &watched, &old);
  // A noted SIGTERM or SIGHUP stays for the next wait.
  if (g_pending_signal == SIGTSTP || g_pending_signal == SIGINT) g_pending_signal = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace platform::tty
