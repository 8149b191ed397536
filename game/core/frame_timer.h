// Frame pacing: a timer raises the one-byte tick flag LimitFps times a second; the loops wait
// for it and clear it. A flag, not a counter: ticks missed while it is set are lost.
#pragma once

#include <cstdint>

extern volatile uint8_t tick_flag;

// The timer callback: sets tick_flag and nothing else.
void tick_callback();

// Starts the ticks at `fps` per second: with Allegro's timer, or, on a dedicated server where
// Allegro has no timer, with the process's own interval timer. Result 0, or 1 on failure.
int frame_timer_start(int fps, bool own_timer);
void frame_timer_stop();

// Waits until the tick flag is set, then clears it. With its own timer it sleeps until the
// timer's signal; with Allegro's it sleeps until shortly before the tick is due and polls finely
// only then. Either way an idle loop costs a small fraction of a core.
void wait_for_tick();
