/*
 * Stands in for output files and a printer, both with limits a test can set. A file collects bytes
 * in pending_ and moves them to the shared files map once the buffer size is reached or on Close,
 * so a lack of room may show only then. The printer adds bytes to the current job and counts what
 * was given against what it took.
 */
#include "platform/headless/headless_output.h"

#include <algorithm>
#include <utility>

namespace platform {

class HeadlessOutputFiles::File : public OutputFile {
 public:
  File(HeadlessOutputFiles& disk, std::string path) : disk_(disk), path_(std::move(path)) {
    ++disk_.open_;
  }
  ~File() override { Close(); }

  bool Write(std::string_view bytes) override {
    if (failed_ || closed_) return false;
    pending_ += bytes;
    if (pending_.size() >= disk_.buffer) WriteOut();
    return !failed_;
  }

  bool Close() override {
    if (closed_) return !failed_;
    // After a failure nothing more is written, and Close goes on returning false.
    if (!failed_) WriteOut();
    closed_ = true;
    --disk_.open_;
    return !failed_;
  }

  bool Stopped() const override { return false; }

  bool Discard() override {
    // Works only before Close; pending bytes are dropped and the file's entry goes.
    if (closed_) return false;
    closed_ = true;
    --disk_.open_;
    return disk_.files.erase(path_) == 1;
  }

 private:
  void WriteOut() {
    std::size_t used = 0;
    for (const auto& [name, bytes] : disk_.files) used += bytes.size();
    // The inner min stops the subtraction from wrapping when the files already exceed the room.
    // With room 10, 7 used and 5 pending, 3 bytes are kept and the file fails.
    const std::size_t free = disk_.room - std::min(disk_.room, used);
    const std::size_t taken = std::min(free, pending_.size());
    disk_.files[path_] += pending_.substr(0, taken);
    failed_ = taken < pending_.size();
    pending_.clear();
  }

  HeadlessOutputFiles& disk_;
  std::string path_;
  std::string pending_;
  bool failed_ = false;
  bool closed_ = false;
};

bool HeadlessOutputFiles::Exists(const std::string& path) {
  return files.contains(path);
}

std::unique_ptr<OutputFile> HeadlessOutputFiles::Create(const std::string& path) {
  if (path.empty() || uncreatable.contains(path)) return nullptr;
  files[path].clear();
  return std::make_unique<File>(*this, path);
}

bool HeadlessPrinter::IsReady() {
  ++ready_checks;
  return ready;
}

void HeadlessPrinter::BeginJob() {
  jobs.emplace_back();
  in_job = true;
  report_ = {};
}

void HeadlessPrinter::Write(std::string_view bytes) {
  if (!in_job) {
    stray += bytes;
    return;
  }
  report_.given += bytes.size();
  // takes limits each job, not each call: at 10 with 8 sent, a write of 5 adds 2 to sent but 5 to
  // given.
  const std::size_t taken = std::min(bytes.size(), takes - std::min(takes, report_.sent));
  jobs.back() += bytes.substr(0, taken);
  report_.sent += taken;
}

JobReport HeadlessPrinter::EndJob() {
  in_job = false;
  return report_;
}

}  // namespace platform
