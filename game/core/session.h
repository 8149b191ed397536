// Values of one run of the game program, fixed by the command line and the settings.
#pragma once

#include "core/limits.h"

#include <cstdint>

constexpr int SERVER_ADDRESS_CHARS = 255;

extern bool is_server;                                // a playing host or a dedicated server
extern bool is_dedicated;                             // no graphics, no sound, no content, no local player
extern char server_address[SERVER_ADDRESS_CHARS + 1]; // a client's server, from the command line
extern char level_name[LEVEL_NAME_BYTES];             // the level's directory name; a client takes the server's

// Back to the values before the command line was read.
void reset_session();
