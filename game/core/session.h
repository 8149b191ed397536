// The program's mode and the values of one run, fixed by the command line and the settings.
#pragma once

#include "core/limits.h"

#include <cstdint>

constexpr int SERVER_ADDRESS_CHARS = 255;
constexpr int PLAYBACK_PATH_BYTES = 1024;

// What this run of the game program is, from its command line.
enum class ProgramMode {
  PlayingHost,  // a server with the local player in slot 0 (no argument)
  Dedicated,    // a server without a local player or a window ("-dedicated")
  Client,       // joins server_address (any other first argument)
  Watching,     // plays the recording playback_file in the window ("-replay FILE"); no network
  WatchingLive, // watches the match of the server at server_address live ("-watch HOST[:PORT]")
};

extern ProgramMode program_mode;
// Derived from program_mode by select_mode; tests and fuzz targets may set them directly.
extern bool is_server;                                // a playing host or a dedicated server
extern bool is_dedicated;                             // no graphics, no sound, no local player
extern char server_address[SERVER_ADDRESS_CHARS + 1]; // a client's or a live watcher's server, from the command line
extern char playback_file[PLAYBACK_PATH_BYTES];       // the recording to watch ("" otherwise)
extern char level_name[LEVEL_NAME_BYTES];             // the level's directory name; a client takes the server's
// "-playnow [SKILL]": a playing host alone with computer players, whose match starts at once
// (app/play_now.h); the skill 0 to 2 given after it, or -1 for the settings' own.
extern bool play_now;
extern int play_now_skill;

// Fixes the mode from the first argument: none is a playing host, exactly "-dedicated" a
// dedicated server, exactly "-replay" watching the recording named by the second argument
// (playback_file), exactly "-watch" watching live the server named by the second argument
// (server_address), exactly "-playnow" a playing host that plays at once (with the skill of the
// second argument when it is 0, 1 or 2; anything else there is -2, which the program refuses),
// anything else the address of the server to join.
void select_mode(int argc, char **argv);

// Whether this dedicated server runs the world: only when it has computer players (the settings'
// Bots) to think on; it then loads the content and the level as a player does. Without them it
// loads nothing and only relays.
bool dedicated_runs_world();

// Back to the values before the command line was read.
void reset_session();
