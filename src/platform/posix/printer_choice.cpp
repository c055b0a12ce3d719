/*
 * Picks the printer channel from the environment, treating an unset variable like an empty one, so
 * that an empty value falls through to the next choice.
 */
#include "platform/posix/printer_choice.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/posix/cups_printer.h"
#include "platform/posix/device_printer.h"

namespace platform {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::unique_ptr<PrinterChannel> OpenPrinterChannel(output::StopWaiting stop_waiting) {
  const std::string device = Variable("BOOK_PRINTER");
  if (!device.empty()) return std::make_unique<DevicePrinter>(device, std::move(stop_waiting));
  std::string destination = Variable("LPDEST");
  if (destination.empty()) destination = Variable("PRINTER");
  // With neither variable set, destination is empty here; stop_waiting goes unused on this path.
  return std::make_unique<CupsPrinter>(destination);
}

}  // namespace platform
