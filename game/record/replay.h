// Running a recording through the world headlessly: the content as the game loads it, the
// recording's match start, then its frames.
#pragma once

#include "record/recording.h"

#include <cstdint>

// What the game program loads at start-up that the world reads, from the current directory and
// as the game reads it, so that every setting, rule and definition comes out as in the game: the
// settings of a playing peer, the hole stamps ("data/holes.bmp" in the image directory), then
// the content (load_content).
// Result 0, or 1 with the reason in `error` (only the hole stamps can fail).
int replay_load_content(char error[RECORDING_ERROR_BYTES]);

// Where a replay stands: the next exchange and departure, and the input table in force.
struct ReplayCursor {
  int32_t exchange;
  int32_t quit;
  uint8_t table[MAX_PLAYERS];
};

// The match start as a peer of the recording saw it: a clean world, the recorded game type and
// teamplay in force (when recorded), the recorded players seated with their names, teams and
// weapons, the player count and local slot, the level loaded, the worms readied. The sounds the match start asked for
// stay listed. Result 0, or 1 when the level cannot be loaded (reason in `error`).
int replay_start_match(const Recording &r, ReplayCursor &cursor, char error[RECORDING_ERROR_BYTES]);

// Whether the content loaded now is the content the recording was made with (after
// replay_start_match). Result 0 when it is or the recording does not say; 1 with one line in
// `error` naming the parts that differ and both fingerprints.
int replay_check_content(const Recording &r, char error[RECORDING_ERROR_BYTES]);

// One frame at frame_counter: on an odd frame the departures recorded for its exchange and the
// exchange's input table, then the world's frame. Returns false, running nothing, when the frame
// is odd and the recording has no exchange left for it. The caller reads the world, then
// advances frame_counter.
bool replay_frame(const Recording &r, ReplayCursor &cursor);
