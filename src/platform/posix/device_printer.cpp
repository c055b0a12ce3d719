#include "platform/posix/device_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstddef>
#include <utility>

#include "platform/posix/fd_output.h"

namespace platform {
namespace {

constexpr std::size_t kChunk = 4096;

}  // namespace

bool ParallelPortReady(int status) {
  constexpr int kLooked = LP_PBUSY | LP_POUTPA | LP_PSELECD | LP_PERRORP;
  constexpr int kReady = LP_PBUSY | LP_PSELECD | LP_PERRORP;
  return (status & kLooked) == kReady;
}

DevicePrinter::DevicePrinter(std::string path, output::StopWaiting stop_waiting)
    : path_(std::move(path)), stop_waiting_(std::move(stop_waiting)) {
  Open();
}

DevicePrinter::~DevicePrinter() {
  if (fd_ >= 0) output::CloseFd(fd_);
}

void DevicePrinter::Open() {
  if (fd_ < 0) fd_ = output::OpenForWriting(path_, O_APPEND);
}

void DevicePrinter::Close() {
  output::CloseFd(fd_);
  fd_ = -1;
}

// A destination whose name is gone (a printer file deleted, a FIFO removed
// or made anew by its spooler, a device node unplugged) is closed and
// opened again by its name: what is gone is not ready.
bool DevicePrinter::IsReady() {
  if (fd_ >= 0 && !output::StillNamedBy(path_, fd_)) Close();
  Open();
  if (fd_ < 0) return false;
  int status = 0;
  // Only a printer port answers LPGETSTATUS; a FIFO or a file that opened
  // is ready.
  if (::ioctl(fd_, LPGETSTATUS, &status) == 0) return ParallelPortReady(status);
  return true;
}

void DevicePrinter::BeginJob() {
  pending_.clear();
  job_ = {};
}

void DevicePrinter::Write(std::string_view bytes) {
  job_.given += bytes.size();
  pending_ += bytes;
  if (pending_.size() >= kChunk) WriteOut();
}

JobReport DevicePrinter::EndJob() {
  WriteOut();
  return job_;
}

// A failed or stopped write loses the bytes; the destination is closed so
// that the next readiness test opens it afresh (a FIFO whose reader went
// away, a printer unplugged), and nothing more of the job goes out.
void DevicePrinter::WriteOut() {
  if (fd_ >= 0 && !pending_.empty()) {
    const output::Written written =
        output::WriteAll(fd_, pending_, output::ClosedPipe::kFails, stop_waiting_);
    job_.sent += written.bytes;
    if (written.end == output::Written::End::kStopped) job_.stopped = true;
    if (!written.All()) Close();
  }
  pending_.clear();
}

}  // namespace platform
