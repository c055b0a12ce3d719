// Wall-clock waits on a POSIX system.
#pragma once

#include "platform/terminal.h"

namespace platform {

class SystemClock : public Clock {
 public:
  // Sleeps the whole time, also when a signal interrupts the sleep.
  void SleepMs(int ms) override;
};

}  // namespace platform
