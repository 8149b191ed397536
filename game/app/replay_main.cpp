// grubo-replay: runs a recording through the world in a game folder and writes the world's dump,
// or with --digests one "FRAME DIGEST" line per frame, to standard output.
#include "app/recording.h"
#include "app/replay.h"
#include "app/world_dump.h"
#include "core/headless.h"
#include "core/message_log.h"
#include "world/game_state.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The world's messages (kills, deaths) go to standard error, out of the dump's way.
bool log_to_stderr(const char *text) {
  fprintf(stderr, "%s\n", text);
  return true;
}

int usage() {
  fprintf(stderr, "usage: grubo-replay [--digests] FOLDER RECORDING\n");
  return 2;
}

int fail(const char *what, const char *reason) {
  fprintf(stderr, "grubo-replay: %s: %s\n", what, reason);
  return 1;
}

} // namespace

int main(int argc, char **argv) {
  int first = 1;
  bool digests = false;
  if (argc > 1 && strcmp(argv[1], "--digests") == 0) {
    digests = true;
    first = 2;
  }
  if (argc - first != 2)
    return usage();
  const char *folder = argv[first];
  const char *recording_path = argv[first + 1];

  // The recording is read before moving into the game folder: its path is the caller's.
  static Recording recording;
  char error[RECORDING_ERROR_BYTES];
  if (read_recording(recording_path, recording, error) != 0)
    return fail(recording_path, error);

  if (start_allegro_headless() != 0)
    return fail("allegro", "cannot start");
  log_set_sink(log_to_stderr);

  // The game reads everything relative to its working directory.
  if (chdir(folder) != 0)
    return fail(folder, strerror(errno));
  if (replay_load_content(error) != 0)
    return fail(folder, error);
  ReplayCursor cursor;
  if (replay_start_match(recording, cursor, error) != 0)
    return fail(folder, error);

  static char out_buffer[1 << 16];
  setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  if (!digests)
    write_world_dump(stdout);
  clear_sound_requests();
  while (replay_frame(recording, cursor)) {
    if (digests)
      write_digest_line(stdout, game.frame_counter, state_digest(game));
    game.frame_counter++;
    if (!digests)
      write_world_dump(stdout);
    clear_sound_requests();
  }
  if (fflush(stdout) != 0 || ferror(stdout))
    return fail("standard output", "write failed");
  return 0;
}
