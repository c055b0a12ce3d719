// The printer channel: a byte stream that reaches the printer unchanged, in
// jobs, and a readiness test asked before each job. Failures while a job is
// written are not reported to the reader; the job goes on.
#pragma once

#include <string_view>

namespace platform {

class PrinterChannel {
 public:
  virtual ~PrinterChannel() = default;
  // The printer can take a job now.
  virtual bool IsReady() = 0;
  // Starts a job; every Write until EndJob belongs to it.
  virtual void BeginJob() = 0;
  virtual void Write(std::string_view bytes) = 0;
  // Sends what the job holds and ends it (also after a cancelled job).
  virtual void EndJob() = 0;
};

}  // namespace platform
