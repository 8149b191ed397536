// Frame pacing on the clock: when each tick is due, how many have passed at a time, and waits that
// never return before their tick.
#include "core/clock.h"
#include "core/frame_timer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int64_t SECOND = 1000000000;

TEST(FrameTicks, EachTickIsDueItsShareOfASecondAfterTheStartRoundedDown) {
  const int64_t year_of_ticks_at_60 = int64_t{60} * 86400 * 365;
  struct Row {
    int64_t start, fps, tick, due;
  } rows[] = {
      {0, 40, 0, 0},
      {0, 40, 1, 25000000},
      {7, 40, 40, SECOND + 7},
      {0, 3, 1, 333333333},
      {0, 3, 2, 666666666},
      {0, 3, 3, SECOND},
      {0, 60, 61, SECOND + 16666666},
      // A century of play at 60 a second: no product overflows on the way.
      {5, 60, 100 * year_of_ticks_at_60 + 1, int64_t{100} * 86400 * 365 * SECOND + 16666666 + 5},
  };
  for (const Row &r : rows)
    EXPECT_EQ(tick_due_ns(r.start, r.fps, r.tick), r.due) << r.fps << " a second, tick " << r.tick;
}

TEST(FrameTicks, TheTicksPassedAreThoseDueByThenWhateverTheRate) {
  const int64_t start = 123456789;
  EXPECT_EQ(ticks_passed(start, 40, start - 1), 0);
  EXPECT_EQ(ticks_passed(start, 40, 0), 0);
  for (int64_t fps : {1, 3, 7, 40, 60, 1000}) {
    // Exactly `fps` ticks in every second, however long the run.
    EXPECT_EQ(ticks_passed(start, fps, start + SECOND), fps);
    EXPECT_EQ(ticks_passed(start, fps, start + 3600 * SECOND), 3600 * fps);
    for (int64_t tick : {int64_t{1}, int64_t{2}, fps - 1, fps, fps + 1, 86400 * fps + 5}) {
      if (tick < 1)
        continue;
      const int64_t due = tick_due_ns(start, fps, tick);
      EXPECT_EQ(ticks_passed(start, fps, due), tick) << fps << " a second, at tick " << tick;
      EXPECT_EQ(ticks_passed(start, fps, due - 1), tick - 1) << fps << " a second, before tick " << tick;
    }
  }
}

TEST(FrameTicks, AWaitNeverReturnsBeforeItsTickAndAStoppedTimerHoldsNoWaitUp) {
  const int64_t before = monotonic_ns();
  ASSERT_EQ(frame_timer_start(1000, false), 0);
  for (int i = 0; i < 5; i++)
    wait_for_tick();
  // Five waits from the start: tick 5 is due no earlier than 5 ms after `before`.
  EXPECT_GE(monotonic_ns() - before, 5000000);
  frame_timer_stop();
  // Stopped, a wait returns at once rather than waiting for ticks that will never come.
  wait_for_tick();
}

} // namespace
