// The game program's entry: mode, start-up, matches, exit status.
#include "app/game_main.h"

#include "app/match_loop.h"
#include "app/playback.h"
#include "app/startup.h"
#include "core/keyboard.h"

#include <cstdio>
#include <cstring>

// Chooses between replaying a file and playing matches. select_mode runs first because
// playback_file is tested right after it; a failed start_up skips both, and its status is returned
// once the dedicated keyboard is stopped.
int game_main(int argc, char **argv) {
  select_mode(argc, argv);
  bool watching = argc > 1 && strcmp(argv[1], "-replay") == 0;
  if (watching && !playback_file[0]) {
    fprintf(stderr, "Usage: Grubo! -replay FILE\n");
    return 2;
  }
  int status = start_up(argc > 0 ? argv[0] : "");
  if (status == 0)
    status = watching ? run_playback(playback_file) : run_matches();
  dedicated_keyboard_stop();
  return status;
}
