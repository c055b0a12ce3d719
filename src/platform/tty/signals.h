// The signals that end or stop a terminal program (SIGINT, SIGTERM, SIGHUP,
// SIGTSTP). Their handlers only note which one came; the terminal backend
// acts on it outside the handler, when it next waits for input.
#pragma once

#include <signal.h>

#include <array>

namespace platform::tty {

inline constexpr std::array<int, 4> kCaughtSignals = {SIGINT, SIGTERM, SIGHUP, SIGTSTP};

// While alive, the caught signals are noted instead of acting; a signal that
// was ignored when it started stays ignored. The destructor puts back the
// handlers that were there before.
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
};

// What ended a wait for input.
struct Wake {
  bool readable = false;  // input is waiting
  bool hangup = false;    // the input is gone (the terminal was closed)
  int signal = 0;         // a caught signal came (it is taken: noted no more)
};

// Waits until fd has input, a caught signal or SIGWINCH comes, or timeout_ms
// passes (< 0: no time limit, 0: only looks). A signal noted before the call
// ends it at once, so none is missed between looking and waiting.
Wake WaitForInput(int fd, int timeout_ms);

// Ends the program by this signal's default action, as if never caught.
[[noreturn]] void EndBySignal(int signal);

// Forgets a noted SIGTSTP: a stop that was meant for another program.
void ForgetStop();

// Forgets a noted SIGINT or SIGTSTP: keys typed for a program the viewer
// started, not for the viewer.
void ForgetKeyboardSignals();

}  // namespace platform::tty
