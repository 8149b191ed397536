// The monotonic clock.
#include "core/clock.h"

#include <time.h>

// Joins seconds and nanoseconds, widening first: 2 s and 5 ns give 2000000005.
int64_t monotonic_ns() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
