// grubo-list: the list server program.
//
//   grubo-list [-port N] [-expiry SECONDS]
//
// -port: the UDP and HTTP (TCP) port, 2780 by default. -expiry: how long a game stays listed
// after its last answered heartbeat, 45 by default (tests make it short). SIGINT and SIGTERM end
// it with status 0; a port it cannot take ends it with status 1; a bad command line with 2.
#pragma once

#include "net/list_server.h"

// The options of a command line: 0, or 2 (with the reason in `why`) when it is not one.
int list_server_options(int argc, char **argv, ListServerOptions &out, char *why, int why_size);

int list_program(int argc, char **argv);
