// Tracing the laser sights.
#include "world/laser_trace.h"

LaserTrace laser_traces[MAX_PLAYERS];

void trace_laser_sights() {
  for (LaserTrace &t : laser_traces)
    t.dot_count = 0;
}
