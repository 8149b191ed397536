// The TCP port this game server plays on; it answers LAN queries on the UDP port of the same
// number. Everything that tells the internet where the game is asks here.
#pragma once

#include "net/sockets.h"

inline int game_tcp_port() { return GAME_PORT; }
