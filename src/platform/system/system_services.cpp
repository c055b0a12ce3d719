#include "platform/system/system_services.h"

#include <csignal>
#include <utility>

#include "platform/posix/printer_choice.h"
#include "platform/posix/signals.h"

namespace platform {
namespace {

// A write of the file output or the printer that waits for room asks the
// terminal between its short waits whether the reader pressed Esc or a
// signal asks the run to end.
output::StopWaiting AskingTheTerminal(TtyTerminal& terminal) {
  return [&terminal] { return terminal.CancelRequested(); };
}

}  // namespace

std::unique_ptr<SystemServices> SystemServices::Open() {
  // Made first: it notes the signals ignored before the terminal catches any.
  auto processes = std::make_unique<SystemProcesses>();
  std::unique_ptr<TtyTerminal> terminal = TtyTerminal::Open();
  if (!terminal) return nullptr;
  return std::unique_ptr<SystemServices>(
      new SystemServices(std::move(terminal), std::move(processes)));
}

SystemServices::SystemServices(std::unique_ptr<TtyTerminal> terminal,
                               std::unique_ptr<SystemProcesses> processes)
    : terminal_(std::move(terminal)),
      output_files_(AskingTheTerminal(*terminal_)),
      printer_(OpenPrinterChannel(AskingTheTerminal(*terminal_))),
      processes_(std::move(processes)),
      services_{*terminal_, clock_, output_files_, *printer_, disk_, *processes_, ems_} {}

int SystemServices::End(std::optional<QuitSignal> quit) {
  terminal_.reset();
  if (quit && *quit != QuitSignal::kInterrupt) tty::EndBySignal(SignalNumber(*quit));
  return 0;
}

}  // namespace platform
