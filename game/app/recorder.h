// What a playing peer writes for developers and bug reports: the recording of the match it
// plays (GRUBO_RECORD=FILE) and a digest log, one "FRAME DIGEST" line per frame
// (GRUBO_DIGEST_LOG=FILE). Both are off unless the variable names a file, and neither changes
// anything on the wire or in the world.
//
// Both files end at the same frame, and a replay of the recording runs exactly the logged
// frames: an odd frame's exchange and digest are written once the even frame after it has run
// too, so a match left right after an odd frame (an exchange given up by Escape, say) ends
// both files at the even frame before it.
#pragma once

#include <cstdint>

// At the match start, once the worms are readied: opens the files the environment names and
// writes the recording's header (level, seated players, player count, local slot). A file that
// cannot be opened is reported on standard error and left out. Nothing on a dedicated server,
// unless it runs the world for its computer players.
void recorder_start_match();
// After the frame's exchange, before its world update: the players who left during the
// exchange and, on an odd frame, the input table the frame runs with.
void recorder_before_frame(const uint8_t *inputs);
// After the frame's world update, before frame_counter advances: the frame's digest.
void recorder_after_frame();
// Leaving: closes the files; what a last odd frame held back is dropped.
void recorder_finish();
