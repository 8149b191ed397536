// The client's server address as the player gives it: "HOST" or "HOST:PORT", HOST a host name or
// a dotted IPv4 address, PORT 1 to 65535 (GAME_PORT when absent). The game plays over IPv4 only,
// so an IPv6 address ("::1", "[fe80::1]:2778") is refused before any look-up.
#pragma once

#include "net/sockets.h"

constexpr int SERVER_HOST_BYTES = 256;

enum class AddressProblem {
  None,
  Empty,   // no host
  Ipv6,    // an IPv6 address
  BadPort, // ":" followed by anything but a number from 1 to 65535
};

struct ServerAddress {
  char host[SERVER_HOST_BYTES];
  int port;
};

// Splits `text` into host and port (`default_port` when none is given: a watcher's default is the
// watchers' port); anything but AddressProblem::None leaves `out` unusable.
AddressProblem parse_server_address(const char *text, ServerAddress &out, int default_port = GAME_PORT);
// What the player is told when the address cannot be joined for `problem`, before any connection;
// null for AddressProblem::None and for problems that are reported as a failed connection.
const char *address_problem_message(AddressProblem problem);
