// The sockets of watching live: the server's listening socket on the watch port and its watchers'
// connections, and a watcher's connection to its server. None of them ever blocks: a watcher must
// never slow a match, and a watcher's own program keeps drawing while its server is slow.
#pragma once

#include <cstdint>

// The TCP port a server takes watchers on: the game's port + 1.
int watch_port();

// Watchers that may wait to be accepted at once; more are refused by the kernel until the next
// service takes them.
constexpr int WATCH_BACKLOG = 8;

// A listening socket on every local address at `port`: its handle, or -1.
int watch_listen(int port);
// One waiting connection: its handle (non-blocking), or -1 when none waits. `who` gets the
// peer's dotted address ("" when unknown), cut to `size` - 1 characters.
int watch_accept(int listen_fd, char *who, int size);
// Hands up to `n` bytes to the kernel without waiting: how many it took (0 when its buffer is
// full), or -1 when the connection is broken.
int watch_send(int fd, const uint8_t *data, int n);
// Takes up to `n` waiting bytes without waiting: the count, 0 when none waits, -1 when the peer
// closed the connection or it broke.
int watch_receive(int fd, uint8_t *to, int n);
// Bytes handed to the kernel that the peer has not yet acknowledged (0 when unknown).
int watch_unacknowledged(int fd);
// Caps the kernel's send buffer of a connection at about `bytes`.
void watch_limit_send_buffer(int fd, int bytes);
void watch_close(int fd);
