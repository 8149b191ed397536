// Frame pacing: ticks LimitFps times a second, which the loops wait for. Like a one-byte flag,
// not a counter: ticks that pass while a frame works are taken as one.
#pragma once

#include <cstdint>

// Set by the dedicated server's timer signal at each tick; its wait clears it.
extern volatile uint8_t tick_flag;

// The timer signal's work: sets tick_flag and nothing else.
void tick_callback();

// Starts the ticks at `fps` per second. With a display, ticks are times on the monotonic clock
// from now, and the wait sleeps once until the next; a dedicated server has the process's own
// interval timer and its signal. Result 0, or 1 on failure.
int frame_timer_start(int fps, bool own_timer);
void frame_timer_stop();

// Waits for the next tick: at once when one has passed since the last wait returned, else one
// sleep until it is due. Without a started timer it returns at once.
void wait_for_tick();

// When tick number `tick` (0 is the start) is due on the clock, exactly `tick` / `fps` seconds
// after `start_ns` (rounded down to the nanosecond), so the rate is exactly `fps` however long
// the run; and how many ticks have passed at `now_ns`: the largest tick due by then.
int64_t tick_due_ns(int64_t start_ns, int64_t fps, int64_t tick);
int64_t ticks_passed(int64_t start_ns, int64_t fps, int64_t now_ns);
