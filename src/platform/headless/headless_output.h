// Headless twins of the file service and the printer channel: files kept in
// memory, with a disk that can be made full or a name that cannot be
// created, and a printer that collects the bytes of each job and can stop
// taking them. Neither ever waits for room, so nothing is ever stopped.
#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_files.h"
#include "platform/printer_channel.h"

namespace platform {

class HeadlessOutputFiles : public OutputFiles {
 public:
  bool Exists(const std::string& path) override;
  std::unique_ptr<OutputFile> Create(const std::string& path) override;

  // Files created and not closed yet.
  int OpenCount() const { return open_; }

  // The disk: each file's bytes as written out so far.
  std::map<std::string, std::string> files;
  // Names that Create refuses.
  std::set<std::string> uncreatable;
  // Bytes the disk takes in all; a write out past it fails (a full disk).
  std::size_t room = std::numeric_limits<std::size_t>::max();
  // Bytes a file holds back before it writes them out, as a real file's
  // buffer does: with room gone, a failure shows only once this many bytes
  // are waiting, or at Close. 0 writes every Write out at once.
  std::size_t buffer = 1024;

 private:
  class File;
  int open_ = 0;
};

class HeadlessPrinter : public PrinterChannel {
 public:
  bool IsReady() override;
  void BeginJob() override;
  void Write(std::string_view bytes) override;
  bool Stopped() const override { return false; }
  JobReport EndJob() override;

  bool ready = true;
  // Bytes each job takes; the writes past them fail (a printer that went
  // away, a full device), and the job's report tells.
  std::size_t takes = std::numeric_limits<std::size_t>::max();
  int ready_checks = 0;
  // The bytes of every job begun, in order; bytes written outside a job
  // (a fault of the caller) go to stray.
  std::vector<std::string> jobs;
  std::string stray;
  bool in_job = false;

 private:
  JobReport report_;
};

}  // namespace platform
