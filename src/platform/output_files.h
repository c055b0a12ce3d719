// The files the viewer writes on the reader's request: a text file named at
// the file prompt is created (or truncated) and written in place, and
// discarded when the reader cancels. Writes are buffered; a failure may only
// show when the buffer is written out, so Close reports it too.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The longest path name the system takes, in bytes: its PATH_MAX less the
// NUL that ends a name there.
inline constexpr std::size_t kLongestPathName = 4095;

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Adds bytes to the file. false once any write has failed: from then on
  // nothing more is written.
  virtual bool Write(std::string_view bytes) = 0;
  // Writes out what is buffered and closes the file; false when that or any
  // earlier write failed. Later calls give the same answer and do nothing.
  virtual bool Close() = 0;
  // A write waited for room (a FIFO that nobody reads) and was stopped
  // there, by the reader's Esc or the end of the run: it failed, and
  // nothing more is written.
  virtual bool Stopped() const = 0;
  // In place of Close: closes the file without writing out what waits, and
  // removes what this file's Create made or cut to nothing, when that is a
  // regular file and the name still names it (through symbolic links, the
  // file they lead to; the links stay). A FIFO, a device or a socket is
  // never removed. true when a file was removed; after Close, nothing is.
  virtual bool Discard() = 0;
};

class OutputFiles {
 public:
  virtual ~OutputFiles() = default;
  // Something (a file, a folder, a device, a dangling link) has that name.
  virtual bool Exists(const std::string& path) = 0;
  // Opens path for writing from its start, creating it or cutting an
  // existing file to nothing; nullptr when that cannot be done. Never waits
  // (a FIFO that nobody reads cannot be created).
  virtual std::unique_ptr<OutputFile> Create(const std::string& path) = 0;
};

}  // namespace platform
