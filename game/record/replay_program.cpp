// grubo-replay's whole program: a recording run through the world in a game folder.
#include "record/replay_program.h"

#include "core/headless.h"
#include "core/message_log.h"
#include "record/digest_log.h"
#include "record/recording.h"
#include "record/replay.h"
#include "record/replay_compare.h"
#include "record/world_dump.h"
#include "world/game_state.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Every text this program prints that it did not make itself (a path, a reason quoting a
// recording, a message naming players) goes through the terminal's sanitiser.
void say(const char *text) {
  char clean[1024];
  log_sanitize_for_terminal(text, clean, sizeof clean);
  fprintf(stderr, "%s\n", clean);
}

void say(const char *what, const char *reason) {
  char line[1024];
  snprintf(line, sizeof line, "grubo-replay: %s: %s", what, reason);
  say(line);
}

// The world's messages (kills, deaths) go to standard error, out of the dump's way.
bool log_to_stderr(const char *text) {
  say(text);
  return true;
}

int usage() {
  fprintf(stderr, "usage: grubo-replay [--digests] FOLDER RECORDING\n"
                  "       grubo-replay --compare FOLDER RECORDING_A RECORDING_B\n"
                  "       grubo-replay --compare DIGEST_LOG_A DIGEST_LOG_B\n");
  return 2;
}

bool read_text(const char *path, std::string &out) {
  FILE *f = fopen(path, "rb");
  if (!f)
    return false;
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
    out.append(chunk, got);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

// --compare: status 0 when nothing differs, 1 when something does, 2 for trouble.
int compare_main(int argc, char **argv) {
  char error[RECORDING_ERROR_BYTES];
  if (argc == 2) {
    std::string a, b;
    for (int i = 0; i < 2; i++)
      if (!read_text(argv[i], i == 0 ? a : b)) {
        say(argv[i], strerror(errno));
        return COMPARE_TROUBLE;
      }
    int result = compare_digest_logs(a, b, stdout, error);
    if (result == COMPARE_TROUBLE)
      say((std::string("grubo-replay: ") + error).c_str());
    return result;
  }
  if (argc != 3)
    return usage();
  static Recording recordings[2];
  for (int i = 0; i < 2; i++)
    if (read_recording(argv[1 + i], recordings[i], error) != 0) {
      say(argv[1 + i], error);
      return COMPARE_TROUBLE;
    }
  if (start_allegro_headless() != 0) {
    say("allegro", "cannot start");
    return COMPARE_TROUBLE;
  }
  log_set_sink(log_to_stderr);
  if (chdir(argv[0]) != 0 || replay_load_content(error) != 0) {
    say(argv[0], error[0] ? error : strerror(errno));
    return COMPARE_TROUBLE;
  }
  int result = compare_recordings(recordings[0], recordings[1], stdout, error);
  if (result == COMPARE_TROUBLE)
    say(argv[0], error);
  fflush(stdout);
  return result;
}

int fail(const char *what, const char *reason) {
  say(what, reason);
  return 1;
}

} // namespace

int replay_program(int argc, char **argv) {
  if (argc > 1 && strcmp(argv[1], "--compare") == 0)
    return compare_main(argc - 2, argv + 2);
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
  if (replay_check_content(recording, error) != 0)
    return fail(recording_path, error);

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
