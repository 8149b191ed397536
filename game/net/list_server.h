// The list server: one thread, polling the UDP port for heartbeats and answers and the HTTP port
// (libmicrohttpd, driven from the same loop) for the listing.
#pragma once

#include <csignal>

struct ListServerOptions {
  int port;           // the UDP and HTTP (TCP) port
  int expiry_seconds; // how long a game stays listed after its last answered heartbeat
};

// Serves until `stop` is set (a signal handler sets it): 0, or 1 when a port cannot be taken.
// Says on standard output that it serves, and on standard error why it cannot.
int list_server_run(const ListServerOptions &options, const volatile sig_atomic_t &stop);
