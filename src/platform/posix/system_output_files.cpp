/*
 * Gathers output in memory and hands it to a descriptor when 1024 bytes are reached or the file is
 * closed. Named files and standard output share one class and differ in their path and in what a
 * closed pipe does. A failure sticks: later writes are refused, and Close still releases the
 * descriptor but returns false.
 */
#include "platform/posix/system_output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/posix/fd_output.h"

namespace platform {
namespace {

constexpr std::size_t kBufferSize = 1024;
static_assert(kLongestPathName + 1 == PATH_MAX, "the path names that the file prompt takes");

class SystemOutputFile : public OutputFile {
 public:
  // path: the name it was opened by, "" for none (standard output).
  SystemOutputFile(int fd, std::string path, output::ClosedPipe closed_pipe,
                   output::StopWaiting stop_waiting = {})
      : fd_(fd),
        path_(std::move(path)),
        closed_pipe_(closed_pipe),
        stop_waiting_(std::move(stop_waiting)) {
    buffer_.reserve(kBufferSize);
  }
  ~SystemOutputFile() override { Close(); }
  SystemOutputFile(const SystemOutputFile&) = delete;
  SystemOutputFile& operator=(const SystemOutputFile&) = delete;

  bool Write(std::string_view bytes) override {
    if (failed_ || fd_ < 0) return false;
    buffer_ += bytes;
    // With 1000 bytes held, 100 more make 1100, and all go out together. True may therefore mean
    // only that the bytes are held; Close gives the final result.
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

  bool Stopped() const override { return stopped_; }

  bool Discard() override {
    if (fd_ < 0) return false;
    // The name is compared with the open descriptor, so this has to come before CloseFd. Held
    // bytes are dropped unwritten, and the destructor's Close then finds nothing to do.
    const bool removed = !path_.empty() && output::RemoveIfStillNamed(path_, fd_);
    output::CloseFd(fd_);
    fd_ = -1;
    buffer_.clear();
    return removed;
  }

 private:
  void WriteOut() {
    const output::Written written = output::WriteAll(fd_, buffer_, closed_pipe_, stop_waiting_);
    // Plain assignment cannot erase an earlier failure, since both callers test failed_ first.
    failed_ = !written.All();
    stopped_ = written.end == output::Written::End::kStopped;
    buffer_.clear();
  }

  int fd_;
  std::string path_;
  output::ClosedPipe closed_pipe_;
  output::StopWaiting stop_waiting_;
  std::string buffer_;
  bool failed_ = false;
  bool stopped_ = false;
};

}  // namespace

bool SystemOutputFiles::Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

std::unique_ptr<OutputFile> SystemOutputFiles::Create(const std::string& path) {
  const int fd = output::OpenForWriting(path, O_CREAT | O_TRUNC);
  if (fd < 0) return nullptr;
  return std::make_unique<SystemOutputFile>(fd, path, output::ClosedPipe::kFails, stop_waiting_);
}

std::unique_ptr<OutputFile> StandardOutputFile() {
  return std::make_unique<SystemOutputFile>(STDOUT_FILENO, "", output::ClosedPipe::kEndsProgram);
}

}  // namespace platform
