// Which printer channel a viewer run uses, from its environment.
#pragma once

#include <memory>

#include "platform/posix/fd_output.h"
#include "platform/printer_channel.h"

namespace platform {

// BOOK_PRINTER, when set and not empty, names a device, FIFO or file to
// print on; otherwise the CUPS destination named by LPDEST or, failing
// that, PRINTER, and else the CUPS default.
// stop_waiting ends a write that waits for a device to take bytes.
std::unique_ptr<PrinterChannel> OpenPrinterChannel(output::StopWaiting stop_waiting = {});

}  // namespace platform
