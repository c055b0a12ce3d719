// Writing to an open file descriptor, for the file service and the printer
// device alike.
#pragma once

#include <string>
#include <string_view>

namespace platform::output {

// Opens path for writing without ever waiting (a FIFO nobody reads, a device
// that is not there: -1 at once), then switches the descriptor to blocking
// writes. extra_flags are added to the open flags (O_CREAT, O_TRUNC,
// O_APPEND). -1 on failure.
int OpenForWriting(const std::string& path, int extra_flags);

// What a write to a pipe or FIFO whose reader has gone away does.
enum class ClosedPipe {
  kFails,        // the write fails like any other, the program goes on
  kEndsProgram,  // SIGPIPE as it stands (by default, the end of the program)
};

// Writes all of bytes, going on after short writes; false at the first
// failure. By default a reader that has gone away (a FIFO closed at the far
// end) is a failure like any other rather than a SIGPIPE that would end the
// viewer.
bool WriteAll(int fd, std::string_view bytes, ClosedPipe closed = ClosedPipe::kFails);

// path still names the file that fd has open (it was not deleted, renamed
// away or replaced since it was opened).
bool StillNamedBy(const std::string& path, int fd);

// Closes fd; false when the close reports an error (data that never reached
// the disk).
bool CloseFd(int fd);

}  // namespace platform::output
