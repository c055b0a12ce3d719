// The real Services of a viewer run: the user's terminal (TtyTerminal), the
// system clock, the file service and the printer channel, and the way the
// run ends once the viewer has returned.
#pragma once

#include <memory>
#include <optional>

#include "platform/posix/system_clock.h"
#include "platform/posix/system_disk.h"
#include "platform/posix/system_output_files.h"
#include "platform/posix/system_processes.h"
#include "platform/printer_channel.h"
#include "platform/services.h"
#include "platform/tty/tty_terminal.h"

namespace platform {

class SystemServices {
 public:
  // Nothing when there is no terminal to show the book on (see
  // TtyTerminal::Open).
  static std::unique_ptr<SystemServices> Open();
  SystemServices(const SystemServices&) = delete;
  SystemServices& operator=(const SystemServices&) = delete;

  Services& services() { return services_; }

  // Gives the terminal back as it was found, then the exit status of the
  // program: 0 after the reader's quit or Ctrl+C; after any other signal
  // (SIGTERM, SIGHUP, SIGQUIT, ...) the program does not return from here
  // but ends by that signal's default action (status 143, 129, 131 ... in a
  // shell), as it would uncaught.
  int End(std::optional<QuitSignal> quit);

 private:
  SystemServices(std::unique_ptr<TtyTerminal> terminal, std::unique_ptr<SystemProcesses> processes);

  std::unique_ptr<TtyTerminal> terminal_;
  SystemClock clock_;
  SystemOutputFiles output_files_;
  std::unique_ptr<PrinterChannel> printer_;
  SystemDisk disk_;
  std::unique_ptr<SystemProcesses> processes_;
  NoExpandedMemory ems_;
  Services services_;
};

}  // namespace platform
