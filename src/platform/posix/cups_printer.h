// The printer channel to a CUPS destination: each job one raw job (the
// bytes reach the printer as sent), on the destination named at start-up
// or, with none named, the CUPS default. Each readiness test and each job
// has a connection to the scheduler of its own, closed when it is done.
#pragma once

#include <cups/http.h>

#include <string>
#include <string_view>

#include "platform/printer_channel.h"

namespace platform {

class CupsPrinter : public PrinterChannel {
 public:
  // name: a destination ("queue" or "queue/instance"); "" for the default.
  explicit CupsPrinter(std::string name);
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  // The destination exists, accepts jobs and is not stopped.
  bool IsReady() override;
  void BeginJob() override;
  // Bytes the scheduler refuses are lost (and counted), as are the bytes of
  // a job that could not be started; nothing more of that job is sent.
  void Write(std::string_view bytes) override;
  // Never: a job's bytes go to the scheduler as fast as it takes them.
  bool Stopped() const override { return false; }
  JobReport EndJob() override;

 private:
  void WriteOut();
  void Disconnect();

  std::string name_;
  http_t* http_ = nullptr;  // the connection of the job in progress
  std::string queue_;       // the destination of the job in progress
  int job_ = 0;             // its id; 0 when no job could be started
  std::string pending_;
  JobReport report_;     // of the job in progress, or the last one
  bool failed_ = false;  // a write of the job in progress was refused
};

}  // namespace platform
