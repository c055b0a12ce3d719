// Starting another program while the viewer waits, and the terminal while
// that program has it (between Terminal::Release and Terminal::Reclaim).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace platform {

// What came of a start.
struct RunOutcome {
  enum class Failure { kNone, kNotFound, kNoMemory, kOther };
  // The program was started; its own exit status is never looked at.
  bool started = false;
  // Why it could not be started, and the system's error number.
  Failure failure = Failure::kNone;
  int error = 0;
  // A signal that asks the viewer to end came while the program ran (any
  // whose default action ends a program: SIGTERM, SIGHUP, SIGUSR1, ...; not
  // the keyboard's, which are the program's): the same signal was passed on
  // to its process group, and a group whose program did not end within a
  // second was killed, so that none outlives the viewer.
  std::optional<QuitSignal> quit;
};

class Processes {
 public:
  virtual ~Processes() = default;

  // Starts the program file `program` (no shell, no search along PATH) with
  // the arguments after it, the viewer's environment and every signal at its
  // default action, and waits until it ends. It runs in a process group of
  // its own, which has the terminal meanwhile, and it is ended when the
  // viewer dies. The keyboard's interrupt and quit signals are the
  // program's alone, and Ctrl+Z stops the program and the viewer together.
  virtual RunOutcome Run(const std::string& program, const std::vector<std::string>& arguments) = 0;

  // While the terminal is handed over: the terminal cleared, and text on
  // its first row followed by a line end (what a program writes comes next).
  virtual void StartScreen(std::string_view text) = 0;
  // While the terminal is handed over: text centred on the next-to-last row
  // (what the program wrote stays around it), then one key, used up. A
  // signal that asks the viewer to end gives up the wait and is returned.
  virtual std::optional<QuitSignal> PauseForKey(std::string_view text) = 0;
};

}  // namespace platform
