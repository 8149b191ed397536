// What a server sends its watchers: the match it serves, as its recording, line by line as the
// match goes on (net/watchers carries it to them).
#pragma once

#include <cstdint>

// As the game starts, once the worms are readied: the recording's header and the line that ends
// it, to every watcher at once.
void watch_feed_start_match();
// Each play frame, after its exchange: on an odd frame the players who left during the exchange
// and the input table the frame runs with, held back WatchDelay seconds; then the watchers served.
void watch_feed_frame(const uint8_t *inputs);
// How long an odd frame's lines are held back: WatchDelay seconds of frames, and one exchange more,
// since a player may run one exchange behind its server. The frame from which they go out.
int32_t watch_release_frame(int32_t frame, int delay_seconds, int fps);
