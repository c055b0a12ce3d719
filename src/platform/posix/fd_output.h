// Writing to an open file descriptor, for the file service and the printer
// device alike.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform::output {

// Opens path for writing without ever waiting (a FIFO nobody reads, a device
// that is not there: -1 at once); the descriptor stays non-blocking, and
// WriteAll waits for room itself. extra_flags are added to the open flags
// (O_CREAT, O_TRUNC, O_APPEND). -1 on failure.
int OpenForWriting(const std::string& path, int extra_flags);

// What a write to a pipe or FIFO whose reader has gone away does.
enum class ClosedPipe {
  kFails,        // the write fails like any other, the program goes on
  kEndsProgram,  // SIGPIPE as it stands (by default, the end of the program)
};

// Asked while a write waits for room (a FIFO whose reader does not read, a
// printer that takes nothing): true when the wait is to end, because the
// reader pressed Esc or a signal asks the program to end (see
// Terminal::CancelRequested). Empty: the wait goes on until there is room.
using StopWaiting = std::function<bool()>;

// How a WriteAll ended, and how many bytes it wrote before that.
struct Written {
  enum class End { kAll, kFailed, kStopped } end = End::kAll;
  std::size_t bytes = 0;
  bool All() const { return end == End::kAll; }
};

// Writes all of bytes, going on after short writes and waiting for room;
// ends at the first failure, or when stop_waiting says so while it waits.
// By default a reader that has gone away (a FIFO closed at the far end) is a
// failure like any other rather than a SIGPIPE that would end the viewer.
Written WriteAll(int fd, std::string_view bytes, ClosedPipe closed = ClosedPipe::kFails,
                 const StopWaiting& stop_waiting = {});

// Removes the file that fd has open, by the name path: only a regular file
// (never a FIFO, a device or a socket), and only while the name still names
// that same file (device and inode); through symbolic links the file they
// lead to is removed and the links stay. false when nothing was removed.
bool RemoveIfStillNamed(const std::string& path, int fd);

// path still names the file that fd has open (it was not deleted, renamed
// away or replaced since it was opened).
bool StillNamedBy(const std::string& path, int fd);

// Closes fd; false when the close reports an error (data that never reached
// the disk).
bool CloseFd(int fd);

}  // namespace platform::output
