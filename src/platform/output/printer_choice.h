// Which printer channel a viewer run uses, from its environment.
#pragma once

#include <memory>

#include "platform/printer_channel.h"

namespace platform {

// BOOK_PRINTER, when set and not empty, names a device, FIFO or file to
// print on; otherwise the CUPS destination named by LPDEST or, failing
// that, PRINTER, and else the CUPS default.
std::unique_ptr<PrinterChannel> OpenPrinterChannel();

}  // namespace platform
