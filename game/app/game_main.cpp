// The game program's entry: mode, start-up, matches, exit status.
#include "app/game_main.h"

#include "app/match_loop.h"
#include "app/startup.h"
#include "core/keyboard.h"

int game_main(int argc, char **argv) {
  select_mode(argc, argv);
  int status = start_up(argc > 0 ? argv[0] : "");
  if (status == 0)
    status = run_matches();
  dedicated_keyboard_stop();
  return status;
}
