// The printer channel: a byte stream that reaches the printer unchanged, in
// jobs, and a readiness test asked before each job. A write that fails
// during a job does not stop it (the job goes on); the job's end tells how
// many of its bytes the printer took.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// What became of a job.
struct JobReport {
  std::size_t given = 0;  // bytes the job was given
  std::size_t sent = 0;   // bytes the printer took
  // A write waited for room and was stopped there (the reader's Esc, the
  // end of the run): nothing more of the job was sent.
  bool stopped = false;
  // Bytes were lost without the reader asking for it: a write failed.
  bool Failed() const { return !stopped && sent < given; }
};

class PrinterChannel {
 public:
  virtual ~PrinterChannel() = default;
  // The printer can take a job now.
  virtual bool IsReady() = 0;
  // Starts a job; every Write until EndJob belongs to it.
  virtual void BeginJob() = 0;
  virtual void Write(std::string_view bytes) = 0;
  // The job in progress was stopped (see JobReport::stopped).
  virtual bool Stopped() const = 0;
  // Sends what the job holds and ends it (also after a cancelled job).
  virtual JobReport EndJob() = 0;
};

}  // namespace platform
