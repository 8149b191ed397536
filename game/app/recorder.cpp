// The live game's recording and digest log.
#include "app/recorder.h"

#include "app/computer_players.h"
#include "app/recording.h"
#include "bots/bot.h"
#include "core/session.h"
#include "world/game_state.h"
#include "world/state_digest.h"
#include "world/view_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Writes the match being played to a recording and a digest log. recorder_start_match opens the
// files, then each frame passes through recorder_before_frame and recorder_after_frame, which
// share one Recorder. An odd frame's text waits there until the following even frame has run, and
// recorder_finish closes the files and clears everything.
constexpr int QUIT_LINE_BYTES = 8;

struct Recorder {
  FILE *recording;
  FILE *digests;
  // Each slot's join_state after the last frame: a seat emptied before the next frame was left
  // during that frame's exchange.
  int8_t join_state[MAX_PLAYERS];
  // An odd frame's lines, held until the even frame after it has run.
  char held_recording[MAX_PLAYERS * QUIT_LINE_BYTES + EXCHANGE_LINE_BYTES];
  int held_recording_length;
  char held_digest[DIGEST_LINE_BYTES];
  int held_digest_length;
};

Recorder rec;

// Null means off, whether the variable is unset, empty or names a file that cannot be opened; the
// callers test for it before writing.
FILE *open_from_environment(const char *variable) {
  const char *path = getenv(variable);
  if (!path || !path[0])
    return nullptr;
  FILE *f = fopen(path, "w");
  if (!f)
    fprintf(stderr, "%s: cannot write %s\n", variable, path);
  return f;
}

void snapshot_join_states() {
  for (int i = 0; i < MAX_PLAYERS; i++)
    rec.join_state[i] = game.worms[i].join_state;
}

void write_held(FILE *f, char *held, int &length) {
  if (f && length > 0)
    fwrite(held, 1, static_cast<size_t>(length), f);
  // Emptied even without a file, so that no text is carried into a later pair of frames.
  length = 0;
}

} // namespace

void recorder_start_match() {
  recorder_finish();
  if (is_dedicated && !dedicated_runs_world())
    return; // it simulates nothing
  rec.recording = open_from_environment("GRUBO_RECORD");
  rec.digests = open_from_environment("GRUBO_DIGEST_LOG");
  // Gives the first exchange something to compare with, so that a player leaving during it is
  // noticed.
  snapshot_join_states();
  if (!rec.recording)
    return;
  static Recording header;
  snprintf(header.level, sizeof header.level, "%s", level_name);
  for (int slot = 0; slot < MAX_PLAYERS; slot++) {
    const Worm &w = game.worms[slot];
    RecordedPlayer &p = header.players[slot];
    p.seated = slot < slots_in_use() && w.join_state != JOIN_EMPTY;
    memcpy(p.name, w.name, sizeof p.name);
    p.name[NAME_CHARS] = 0;
    p.team = w.team;
    memcpy(p.weapons, w.weapons, sizeof p.weapons);
    p.bot_skill = static_cast<int8_t>(p.seated && bot_in_slot(slot) ? bot_skill(slot) : -1);
  }
  header.player_count = slots_in_use();
  header.local_slot = local_slot_index();
  write_recording_header(rec.recording, header);
  fflush(rec.recording);
}

void recorder_before_frame(const uint8_t *inputs) {
  // An even frame leaves the held text alone, as recorder_after_frame has yet to write it.
  if (!rec.recording || game.frame_counter % 2 == 0)
    return;
  int &n = rec.held_recording_length;
  n = 0;
  // Quit lines go in ahead of the exchange line. "quit 3" with its newline and closing zero takes
  // exactly the 8 bytes of QUIT_LINE_BYTES.
  for (int i = 0; i < slots_in_use(); i++)
    if (rec.join_state[i] != JOIN_EMPTY && game.worms[i].join_state == JOIN_EMPTY)
      n += snprintf(rec.held_recording + n, QUIT_LINE_BYTES, "quit %d\n", i);
  char line[EXCHANGE_LINE_BYTES];
  int length = format_exchange_line(line, inputs, slots_in_use());
  memcpy(rec.held_recording + n, line, static_cast<size_t>(length));
  n += length;
}

void recorder_after_frame() {
  snapshot_join_states();
  char line[DIGEST_LINE_BYTES];
  int length = rec.digests ? format_digest_line(line, game.frame_counter, state_digest(game)) : 0;
  // Frame 1 only stores its digest; after frame 2 the exchange is written, then digest 1, then
  // digest 2.
  if (game.frame_counter % 2 != 0) {
    memcpy(rec.held_digest, line, static_cast<size_t>(length));
    rec.held_digest_length = length;
    return;
  }
  write_held(rec.recording, rec.held_recording, rec.held_recording_length);
  write_held(rec.digests, rec.held_digest, rec.held_digest_length);
  if (rec.digests)
    fwrite(line, 1, static_cast<size_t>(length), rec.digests);
  // Flushed frame by frame: a crash still leaves a file that replays up to it.
  if (rec.recording)
    fflush(rec.recording);
  if (rec.digests)
    fflush(rec.digests);
}

void recorder_finish() {
  if (rec.recording)
    fclose(rec.recording);
  if (rec.digests)
    fclose(rec.digests);
  // Clearing the pointers lets this run twice without closing a file twice, as
  // recorder_start_match calls it too.
  rec = Recorder{};
}
