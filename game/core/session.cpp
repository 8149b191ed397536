// Values of one run of the game program.
#include "core/session.h"

#include <cstring>

bool is_server;
bool is_dedicated;
char server_address[SERVER_ADDRESS_CHARS + 1];
char level_name[LEVEL_NAME_BYTES];

void reset_session() {
  is_server = false;
  is_dedicated = false;
  server_address[0] = 0;
  strcpy(level_name, "Default");
}
