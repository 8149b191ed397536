// The program's one clock: monotonic time, for pacing frames and bounding network waits. Nothing
// in the world may read it.
#pragma once

#include <cstdint>

// Nanoseconds and milliseconds since an arbitrary fixed point; never goes back.
int64_t monotonic_ns();
inline int64_t monotonic_ms() { return monotonic_ns() / 1000000; }
