// The Processes service on a POSIX system: programs started directly (never
// through a shell), each in a process group of its own that gets the
// terminal while it runs, as a shell runs a foreground job.
#pragma once

#include <signal.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/processes.h"

namespace platform {

// Text of code page 437 codes as the terminal is to show it: each code's
// glyph in UTF-8, or its ASCII look-alike; a control code is shown as its
// glyph and never reaches the terminal as itself.
std::string ShownText(std::string_view codes, bool utf8);

class SystemProcesses : public Processes {
 public:
  // Notes which signals are ignored now, before the terminal catches any:
  // those stay ignored for the programs started, every other one is at its
  // default action in them.
  SystemProcesses();

  RunOutcome Run(const std::string& program, const std::vector<std::string>& arguments) override;
  void StartScreen(std::string_view text) override;
  std::optional<QuitSignal> PauseForKey(std::string_view text) override;

 private:
  sigset_t defaults_{};  // the signals a started program gets at their default action
};

}  // namespace platform
