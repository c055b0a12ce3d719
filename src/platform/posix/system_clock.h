// Wall-clock waits and the monotonic time on a POSIX system.
#pragma once

#include "platform/terminal.h"

namespace platform {

class SystemClock : public Clock {
 public:
  // Sleeps the whole time, also when a signal interrupts the sleep.
  void SleepMs(int ms) override;
  // The monotonic clock: not set back or forward with the date.
  int64_t NowMs() override;
};

}  // namespace platform
