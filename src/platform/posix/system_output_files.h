// The real file service of the viewer's file output: files created or cut
// to nothing and written in place, through a 1024-byte buffer.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/output_files.h"
#include "platform/posix/fd_output.h"

namespace platform {

class SystemOutputFiles : public OutputFiles {
 public:
  // stop_waiting ends a write that waits for room (see output::WriteAll).
  explicit SystemOutputFiles(output::StopWaiting stop_waiting = {})
      : stop_waiting_(std::move(stop_waiting)) {}

  bool Exists(const std::string& path) override;
  std::unique_ptr<OutputFile> Create(const std::string& path) override;

 private:
  output::StopWaiting stop_waiting_;
};

// Standard output as a file of the same kind, for a book program whose
// output is not a terminal (`book > file`, `book | grep`). Unlike a named
// file, a reader that has gone away (`book | head -1`) ends the program by
// SIGPIPE, as it ends `cat`; where SIGPIPE is ignored the write fails.
// Close closes descriptor 1.
std::unique_ptr<OutputFile> StandardOutputFile();

}  // namespace platform
