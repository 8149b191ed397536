// The program's mode and the values of one run.
#include "core/session.h"

#include "core/settings.h"

#include <cstdio>
#include <cstring>

// Turns the command line into the mode of one run and holds the globals that follow from it.
// select_mode clears what an earlier call left, then fills them from the first two arguments.
// dedicated_runs_world also looks at the settings, so its answer holds only once Bots has been
// read.
ProgramMode program_mode;
bool is_server;
bool is_dedicated;
char server_address[SERVER_ADDRESS_CHARS + 1];
char playback_file[PLAYBACK_PATH_BYTES];
char level_name[LEVEL_NAME_BYTES];
bool play_now;
int play_now_skill = -1;

void select_mode(int argc, char **argv) {
  program_mode = ProgramMode::PlayingHost;
  server_address[0] = 0;
  playback_file[0] = 0;
  play_now = false;
  play_now_skill = -1;
  if (argc >= 2 && strcmp(argv[1], "-playnow") == 0) {
    play_now = true;
    // Without a second argument the skill stays -1. The length test comes first, so "2" gives 2
    // while "12" gives -2 instead of passing as skill 1.
    if (argc > 2)
      play_now_skill = strlen(argv[2]) == 1 && argv[2][0] >= '0' && argv[2][0] <= '2' ? argv[2][0] - '0' : -2;
  } else if (argc >= 2 && strcmp(argv[1], "-dedicated") == 0) {
    program_mode = ProgramMode::Dedicated;
  } else if (argc >= 2 && strcmp(argv[1], "-replay") == 0) {
    program_mode = ProgramMode::Watching;
    snprintf(playback_file, sizeof playback_file, "%s", argc > 2 ? argv[2] : "");
  } else if (argc >= 2 && strcmp(argv[1], "-watch") == 0) {
    program_mode = ProgramMode::WatchingLive;
    snprintf(server_address, sizeof server_address, "%s", argc > 2 ? argv[2] : "");
  } else if (argc >= 2) {
    program_mode = ProgramMode::Client;
    snprintf(server_address, sizeof server_address, "%s", argv[1]);
  }
  // Worked out after the whole chain, so each branch only has to set the mode; -playnow leaves it
  // at PlayingHost and so counts as a server.
  is_server = program_mode == ProgramMode::PlayingHost || program_mode == ProgramMode::Dedicated;
  is_dedicated = program_mode == ProgramMode::Dedicated;
}

bool dedicated_runs_world() { return is_dedicated && settings.Bots > 0; }

void reset_session() {
  program_mode = ProgramMode::PlayingHost;
  is_server = false;
  is_dedicated = false;
  server_address[0] = 0;
  playback_file[0] = 0;
  play_now = false;
  play_now_skill = -1;
  strcpy(level_name, "Default");
}
