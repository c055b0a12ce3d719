#include "platform/posix/system_clock.h"

#include <time.h>

#include <cerrno>

namespace platform {

void SystemClock::SleepMs(int ms) {
  if (ms <= 0) return;
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
