// Where the keys of a book run come from: standard input when it is the
// terminal, else the controlling terminal (/dev/tty), as `less` does, so
// that `book < file` still reads the reader's keys.
#pragma once

#include <cstdio>
#include <memory>

namespace platform::tty {

class KeyInput {
 public:
  // Nothing when neither standard input nor /dev/tty is a terminal.
  static std::unique_ptr<KeyInput> Open();
  ~KeyInput();
  KeyInput(const KeyInput&) = delete;
  KeyInput& operator=(const KeyInput&) = delete;

  // The stream and its descriptor, where the keys are read; stdin, or the
  // opened terminal, which this object closes.
  std::FILE* stream() const { return stream_; }
  int fd() const;

 private:
  KeyInput(std::FILE* stream, bool owned) : stream_(stream), owned_(owned) {}
  std::FILE* stream_;
  bool owned_;
};

}  // namespace platform::tty
