#include "platform/posix/system_output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/posix/fd_output.h"

namespace platform {
namespace {

constexpr std::size_t kBufferSize = 1024;

class SystemOutputFile : public OutputFile {
 public:
  SystemOutputFile(int fd, output::ClosedPipe closed_pipe, output::StopWaiting stop_waiting = {})
      : fd_(fd), closed_pipe_(closed_pipe), stop_waiting_(std::move(stop_waiting)) {
    buffer_.reserve(kBufferSize);
  }
  ~SystemOutputFile() override { Close(); }
  SystemOutputFile(const SystemOutputFile&) = delete;
  SystemOutputFile& operator=(const SystemOutputFile&) = delete;

  bool Write(std::string_view bytes) override {
    if (failed_ || fd_ < 0) return false;
    buffer_ += bytes;
    if (buffer_.size() >= kBufferSize) WriteOut();
    return !failed_;
  }

  bool Close() override {
    if (fd_ < 0) return !failed_;
    if (!failed_) WriteOut();
    if (!output::CloseFd(fd_)) failed_ = true;
    fd_ = -1;
    return !failed_;
  }

 private:
  void WriteOut() {
    if (!output::WriteAll(fd_, buffer_, closed_pipe_, stop_waiting_)) failed_ = true;
    buffer_.clear();
  }

  int fd_;
  output::ClosedPipe closed_pipe_;
  output::StopWaiting stop_waiting_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace

bool SystemOutputFiles::Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

std::unique_ptr<OutputFile> SystemOutputFiles::Create(const std::string& path) {
  const int fd = output::OpenForWriting(path, O_CREAT | O_TRUNC);
  if (fd < 0) return nullptr;
  return std::make_unique<SystemOutputFile>(fd, output::ClosedPipe::kFails, stop_waiting_);
}

bool SystemOutputFiles::Delete(const std::string& path) {
  return !path.empty() && ::unlink(path.c_str()) == 0;
}

std::unique_ptr<OutputFile> StandardOutputFile() {
  return std::make_unique<SystemOutputFile>(STDOUT_FILENO, output::ClosedPipe::kEndsProgram);
}

}  // namespace platform
