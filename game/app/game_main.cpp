// The game program's entry: mode, start-up, matches, exit status.
#include "app/game_main.h"

#include "app/match_loop.h"
#include "app/playback.h"
#include "app/startup.h"
#include "app/watch_live.h"
#include "core/keyboard.h"
#include "core/session.h"
#include "net/upnp.h"

#include <cstdio>

int game_main(int argc, char **argv) {
  select_mode(argc, argv);
  bool watching = program_mode == ProgramMode::Watching;
  bool live = program_mode == ProgramMode::WatchingLive;
  if (watching && !playback_file[0]) {
    fprintf(stderr, "Usage: Grubo! -replay FILE\n");
    return 2;
  }
  if (live && !server_address[0]) {
    fprintf(stderr, "Usage: Grubo! -watch HOST[:PORT]\n");
    return 2;
  }
  int status = start_up(argc > 0 ? argv[0] : "");
  if (status == 0)
    status = watching ? run_playback(playback_file) : (live ? run_watch(server_address) : run_matches());
  dedicated_keyboard_stop();
  upnp_stop(); // also after a fatal error in a match: the router forwards nothing to a game gone
  return status;
}
