// The wait for each player's input and its stalls of the last minute.
#include "net/stalls.h"

void wait_begin(PlayerWait &w) {
  w.quiet = 0;
  w.total = 0;
}

void wait_step(PlayerWait &w, int64_t elapsed, bool relaying) {
  // A zero or negative step is ignored, so the totals never shrink.
  if (elapsed <= 0)
    return;
  w.total += elapsed;
  if (!relaying)
    w.quiet += elapsed;
}

void wait_end(PlayerWait &w, int64_t now) {
  if (w.total > STALL_MS) {
    w.stalls[w.next] = {now, w.total};
    w.next = (w.next + 1) % STALL_RECORDS;
  }
  wait_begin(w);
}

int64_t stalls_within_window(const PlayerWait &w, int64_t now) {
  int64_t sum = 0;
  // Ring order does not matter here; entries of zero length are skipped.
  for (const Stall &s : w.stalls)
    if (s.length > 0 && s.ended_at > now - STALL_WINDOW_MS)
      sum += s.length;
  return sum;
}

bool wait_drops(const PlayerWait &w, int64_t now, int64_t timeout_ms) {
  if (timeout_ms <= 0)
    return false;
  // With a timeout of 30000, 30000 quiet or 40000 total drops the player.
  if (w.quiet >= timeout_ms || w.total >= timeout_ms + STALL_BUDGET_MS)
    return true;
  if (w.total <= STALL_MS)
    return false;
  int64_t earlier = stalls_within_window(w, now);
  // The current wait enters the ring only in wait_end, so it is not counted twice: after 4000
  // earlier, 6000 stays and 6001 drops.
  return earlier > 0 && earlier + w.total > STALL_BUDGET_MS;
}
