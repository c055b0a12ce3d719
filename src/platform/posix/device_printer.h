// The printer channel to a device, a FIFO or a plain file (BOOK_PRINTER): a
// parallel or USB printer device such as /dev/usb/lp0, a FIFO a spooler
// reads, or a file that collects the jobs one after another.
#pragma once

#include <string>
#include <string_view>

#include "platform/posix/fd_output.h"
#include "platform/printer_channel.h"

namespace platform {

// The printer's status byte (the kernel's LPGETSTATUS, the lines of the
// parallel port) says it can print: selected, not busy, no error, paper
// present. Busy and error are active low on the port, so both of their
// bits are set when all is well.
bool ParallelPortReady(int status);

class DevicePrinter : public PrinterChannel {
 public:
  // Opens the destination at once when it can be opened without waiting;
  // otherwise each readiness test tries again. stop_waiting ends a write
  // that waits for the printer to take bytes (see output::WriteAll).
  explicit DevicePrinter(std::string path, output::StopWaiting stop_waiting = {});
  ~DevicePrinter() override;
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  // The destination is open for writing (a file is never created: it must
  // exist, and still be there) and, for a printer port, its status says
  // ready.
  bool IsReady() override;
  void BeginJob() override;
  // A write that fails closes the destination: the rest of the job is
  // lost (and counted), and the next readiness test opens it afresh.
  void Write(std::string_view bytes) override;
  bool Stopped() const override { return job_.stopped; }
  JobReport EndJob() override;

 private:
  void Open();
  void Close();
  void WriteOut();

  std::string path_;
  output::StopWaiting stop_waiting_;
  int fd_ = -1;
  std::string pending_;
  JobReport job_;
};

}  // namespace platform
