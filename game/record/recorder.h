// What a playing peer writes of the matches it plays: each match's recording into
// "recordings/" in the working folder (unless AutoRecord=0; only the newest KeepRecordings
// kept), and for developers and bug reports a recording of its own (GRUBO_RECORD=FILE) and a
// digest log, one "FRAME DIGEST" line per frame (GRUBO_DIGEST_LOG=FILE). Nothing of it changes
// anything on the wire or in the world.
//
// A file that cannot be written (a full disk, a folder that is not writable) costs the match
// nothing: the log says so once and that file stops.
//
// The files end at the same frame, and a replay of the recording runs exactly the logged frames:
// an odd frame's exchange and digest are written once the even frame after it has run too, so a
// match left right after an odd frame (an exchange given up by Escape, say) ends the files at
// the even frame before it.
#pragma once

#include "core/limits.h"
#include "record/recording_summary.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

// The folder the matches are recorded into, in the working directory.
constexpr const char *RECORDINGS_FOLDER = "recordings";
// "recordings/YYYY-MM-DD_HH-MM-SS_LEVEL.rec" (RECORDING_NAME_SHAPE)
constexpr int RECORDING_PATH_BYTES = 64;

// At the match start, once the worms are readied: opens the files and writes the recording's
// header (level, seated players, player count, local slot, game type and teamplay, date,
// version, content fingerprint). Recording into the folder is for playing peers only; a
// dedicated server writes what the environment asks only when it runs the world.
void recorder_start_match();
// After the frame's exchange, before its world update: the players who left during the
// exchange and, on an odd frame, the input table the frame runs with.
void recorder_before_frame(const uint8_t *inputs);
// After the frame's world update, before frame_counter advances: the frame's digest.
void recorder_after_frame();
// Leaving: closes the files; what a last odd frame held back is dropped.
void recorder_finish();

// The seats as a frame left them (each slot's join_state), and an exchange's lines
// (EXCHANGE_LINES_BYTES, record/recording.h) from them: a quit line for each seat emptied since,
// whose player left during the exchange, then the exchange line of `inputs` for the slots in use.
// The recorder and the watchers' feed write every exchange through these.
struct KeptSeats {
  int8_t join_state[MAX_PLAYERS];
};
void keep_seats(KeptSeats &seats);
int format_exchange_lines(char *out, const KeptSeats &before, const uint8_t *inputs);

// The header of the match being played, begun at local time `now`: the level, the seated players
// (and which are computer players), the player count, the local slot, the game type and teamplay,
// the date, the version and, unless this is a relay that loaded nothing, the content fingerprint.
void fill_match_header(struct Recording &header, const struct tm &now);

// The path of a match's recording that began at local time `when` on `level`.
void recording_path_for(char out[RECORDING_PATH_BYTES], const struct tm &when, const char *level);
// A new recording in the recordings folder, as this program's own: the folder made if need be, the
// oldest of its own beyond KeepRecordings - 1 deleted, the file named by `when` and `level`
// (its path in `path`) opened for writing, never through a link, and remembered in the index.
// Null, said in the log, when it cannot be.
FILE *open_own_recording(const struct tm &when, const char *level, char path[RECORDING_PATH_BYTES]);
