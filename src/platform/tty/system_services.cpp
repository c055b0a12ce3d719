/*
 * Builds the services around an opened terminal, and at the end takes that terminal down before
 * the process may die by a signal.
 */
#include "platform/tty/system_services.h"

#include <csignal>
#include <utility>

#include "platform/output/printer_choice.h"
#include "platform/tty/signals.h"

namespace platform {

std::unique_ptr<SystemServices> SystemServices::Open() {
  std::unique_ptr<NcursesTerminal> terminal = NcursesTerminal::Open();
  if (!terminal) return nullptr;
  return std::unique_ptr<SystemServices>(new SystemServices(std::move(terminal)));
}

// services_ is built from *terminal_ and *printer_, so both must be declared before it.
SystemServices::SystemServices(std::unique_ptr<NcursesTerminal> terminal)
    : terminal_(std::move(terminal)),
      output_files_(tty::EndingSignalNoted),
      printer_(OpenPrinterChannel(tty::EndingSignalNoted)),
      services_{*terminal_, clock_, output_files_, *printer_} {}

int SystemServices::End(std::optional<QuitSignal> quit) {
  // Must come first: EndBySignal never returns, so no destructor would run after it.
  terminal_.reset();
  if (quit && *quit != QuitSignal::kInterrupt) tty::EndBySignal(SignalNumber(*quit));
  return 0;
}

}  // namespace platform
