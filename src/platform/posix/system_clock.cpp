/*
 * Stateless millisecond sleep and clock over nanosleep and clock_gettime.
 */
#include "platform/posix/system_clock.h"

#include <time.h>

#include <cerrno>

namespace platform {

void SystemClock::SleepMs(int ms) {
  if (ms <= 0) return;
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  // An interrupted nanosleep leaves the unslept remainder in left for the next round.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

int64_t SystemClock::NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace platform
