// The signals that end or stop a terminal program (SIGINT, SIGTERM, SIGHUP,
// SIGTSTP). Their handlers only note which one came; the terminal backend
// acts on it outside the handler, when it next waits for input.
#pragma once

#include <signal.h>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::tty {

inline constexpr std::array<int, 4> kCaughtSignals = {SIGINT, SIGTERM, SIGHUP, SIGTSTP};

// The other signals whose default action ends the program and that can come
// at any moment from outside (kill, the keyboard's Ctrl+\, a timer, a
// limit, a closed pipe): noted like SIGTERM, so that the run ends through
// the quit path with the terminal given back, then by the signal's own
// default action. The real-time signals (SIGRTMIN to SIGRTMAX) belong here
// too. SIGKILL and SIGSTOP cannot be caught; the stops from the terminal
// (SIGTTIN, SIGTTOU) stop and do not end; SIGCHLD, SIGURG, SIGWINCH and
// SIGCONT end nothing.
std::vector<int> QuitPathSignals();

// The faults of the program itself (and SIGABRT from abort, SIGSYS from a
// refused system call, SIGTRAP): the run cannot go on, so the handler gives
// the terminal back there and then, with calls that are safe in a signal
// handler only, and the signal acts again by its default action.
inline constexpr std::array<int, 7> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                                                     SIGABRT, SIGSYS, SIGTRAP};

// What a crash handler writes to give the terminal back: the modes of
// terminal_fd as they are now (call before the terminal is taken over) are
// set again, and `text` (the strings that leave the alternate screen, show
// the cursor and so on, at most 255 bytes) is written to output_fd. Only
// while CaughtSignals lives; it forgets them when it ends.
void PrepareCrashRestore(int terminal_fd, int output_fd);
void SetCrashRestoreText(std::string_view text);

// The same, from exit() while the terminal is still taken over; nothing once
// CaughtSignals has ended.
void GiveBackAtExit();

// While alive, the caught signals and the quit path's signals are noted
// instead of acting, SIGWINCH is noted for TakeResize, and the crash signals give the terminal back
// before they act; a signal that was ignored when it started stays ignored, and one of the others
// that already had a handler (a sanitizer's, say) keeps it. The destructor puts back the handlers
// that were there before.
class CaughtSignals {
 public:
  CaughtSignals();
  ~CaughtSignals();
  CaughtSignals(const CaughtSignals&) = delete;
  CaughtSignals& operator=(const CaughtSignals&) = delete;

  // Lets one signal act as it would without us (the default action), for
  // the moment the backend passes it on; Catch takes it back.
  void Release(int signal);
  void Catch(int signal);

 private:
  std::array<struct sigaction, kCaughtSignals.size()> saved_{};
  std::array<bool, kCaughtSignals.size()> caught_{};
  std::vector<std::pair<int, struct sigaction>> others_;  // quit path and crash signals taken
};

// What ended a wait for input.
struct Wake {
  bool readable = false;  // input is waiting
  bool hangup = false;    // the input is gone (the terminal was closed)
  int signal = 0;         // a caught signal came (it is taken: noted no more)
  bool child = false;     // a child's state changed (see WaitForInputOrChild)
};

// While alive, SIGCHLD (a child stopped or ended) is noted for
// WaitForInputOrChild; the destructor puts back the handler that was there.
class ChildWatch {
 public:
  ChildWatch();
  ~ChildWatch();
  ChildWatch(const ChildWatch&) = delete;
  ChildWatch& operator=(const ChildWatch&) = delete;

 private:
  struct sigaction saved_ {};
};

// Waits until fd has input, a caught signal or SIGWINCH comes, or timeout_ms
// passes (< 0: no time limit, 0: only looks). A signal or a resize noted
// before the call ends it at once, so none is missed between looking and
// waiting.
Wake WaitForInput(int fd, int timeout_ms);

// The same wait, which a change of a child's state noted since the last call
// (while a ChildWatch lives) ends as well, with child set.
Wake WaitForInputOrChild(int fd, int timeout_ms);

// The terminal's size has changed (SIGWINCH came, while CaughtSignals
// lives) since the last call.
bool TakeResize();

// Ends the program by this signal's default action, as if never caught.
[[noreturn]] void EndBySignal(int signal);

// Forgets a noted SIGTSTP: a stop that was meant for another program.
void ForgetStop();

// Forgets a noted SIGINT or SIGTSTP: keys typed for a program the viewer
// started, not for the viewer.
void ForgetKeyboardSignals();

}  // namespace platform::tty
