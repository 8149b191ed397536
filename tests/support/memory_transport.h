// Connections made of bytes in memory, for tests and fuzz targets: no socket, no port, no waiting.
// Connection i (0 to MEMORY_CONNECTIONS - 1) is known to the socket layer by memory_handle(i);
// each is used for one connection of a run, so a fuzz run may open that many.
#pragma once

#include "net/sockets.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int MEMORY_CONNECTIONS = 64;
constexpr int MEMORY_CLIENT = MAX_PLAYERS; // the connection tests give a client program

// Makes the socket layer use memory connections, all fresh and open. Undone by net_reset.
void memory_transport_start();
int memory_handle(int connection);

// The far end of a connection: what it sends to the program, what it has been sent, and how it
// ends. Bytes already sent stay readable after `memory_peer_close`.
void memory_peer_send(int connection, const uint8_t *data, size_t n);
inline void memory_peer_send(int connection, const std::vector<uint8_t> &b) {
  memory_peer_send(connection, b.data(), b.size());
}
std::vector<uint8_t> memory_peer_take(int connection); // everything the program sent so far
void memory_peer_close(int connection);
// From now on the program's sends on this connection fail (a peer that stopped reading).
void memory_peer_stop_reading(int connection);
// Bytes the peer sent that the program has not received yet.
size_t memory_peer_unreceived(int connection);
// Whether the program has closed its end.
bool memory_closed_by_program(int connection);
// On: what the program sends is dropped at once, as by peers that read and forget (a fuzz run
// has no use for it and should not pay for keeping it). Off again at memory_transport_start.
void memory_forget_sends(bool on);
