// The socket layer: the client connection, the listening socket, the eight-slot table of client
// connections, reads that never block or take half a message, and bounded sends of the bytes
// it is given.
#pragma once

#include "core/limits.h"
#include "net/round_trip.h"

#include <cstdint>

// An IPv4 address and port as the kernel gives them (network byte order): a datagram's sender, or
// the client's server.
struct LanPeer {
  uint32_t address;
  uint16_t port;
};

constexpr int GAME_PORT = DEFAULT_GAME_PORT;
constexpr int LISTEN_BACKLOG = 3;
// A send that cannot hand its bytes to the kernel within this time fails: a peer that stops
// reading must not freeze the game for everybody.
constexpr int SEND_TIMEOUT_MS = 3000;
// A client's connect that has had no answer within this time fails as "timed out": the system
// would try for about two minutes, and a player at a wrong address would wait that long.
constexpr int CONNECT_TIMEOUT_MS = 10000;

// SlotTable entries besides a connected socket.
constexpr int SLOT_NONE = -1; // free: the next client that connects may take it
constexpr int SLOT_HOST = -2; // the playing host itself; sends and polls skip it
constexpr int SLOT_BOT = -3;  // a computer player the server seated; no connection, no one to send to

// Results of the poll operations besides a type byte (0 to 255).
constexpr int NET_NOTHING = -1; // nothing readable now
constexpr int NET_CLOSED = -2;  // the peer closed the connection (or it broke)

extern int SlotTable[MAX_PLAYERS];
extern int last_accepted_slot;

int net_startup();
void net_cleanup();
void net_set_nodelay(int socket_fd);
// TCP_THIN_LINEAR_TIMEOUTS where the system has it: the game's stream is thin, and a lost
// segment should cost one retransmission time-out, not a growing back-off.
void net_set_thin_stream(int socket_fd);

// Reading. Each connection has a read buffer of its own (NET_READ_BUFFER_BYTES): every poll first
// moves whatever the socket holds into it, as much as fits, and messages are then taken whole from
// the buffer. A socket is never left holding the first bytes of a message: the kernel would keep
// their whole segment charged against the receive window and the rest might never be let in.
//
// Client side. client_connect: 0 or -1, `address` being "HOST" or "HOST:PORT" (net/server_address.h;
// GAME_PORT when no port is given). The poll results are the next type byte as 0 to 255,
// or NET_NOTHING / NET_CLOSED; the type is read unsigned so that a hostile 0xFF or 0xFE can never
// pass for "nothing waiting" or "closed". NET_CLOSED comes only once every byte that arrived
// before the close has been taken.
// A connection not made within CONNECT_TIMEOUT_MS fails with ETIMEDOUT (net_failure_errno).
int client_connect(const char *address);
// Tests: another bound for client_connect (0: CONNECT_TIMEOUT_MS again; sockets_reset does too).
void net_use_connect_timeout_ms(int ms);
// A TCP connection to `host` (a name or a dotted IPv4 address) at `port`, made within
// `timeout_ms`: its socket (non-blocking) and, in `peer`, the address and port reached; or -1 with
// the system's error number in `error` (ETIMEDOUT past the bound) and getaddrinfo's result in
// `lookup` when the name could not be looked up (else 0). The client's and a watcher's connection.
int net_connect_within(const char *host, int port, int timeout_ms, LanPeer *peer, int *error, int *lookup);
void client_disconnect();
int client_poll_type();
// Whether a whole message of `n` bytes is held (read from the socket first if need be): 1 or 0.
int client_has_bytes(int n);
// Takes exactly `n` held bytes into `to`: `n`, or 0 (taking nothing) when fewer are held.
int client_read_bytes(uint8_t *to, int n);
// Whether the connection has ended (closed or broken): no more bytes will come.
bool client_at_end();
// Bytes held in the client's read buffer, not yet taken, and where they are.
int client_held_bytes();
const uint8_t *client_held_data();
// How long ago (ms) the newest of them reached this machine, by the kernel's stamp; -1 unknown.
int64_t client_newest_bytes_age_ms();
// 0 when the whole message went out; -1 when it failed (also after an earlier failure, when
// there is no connection, or when the send timed out).
int send_to_server(const uint8_t *data, int length);
// Whether the client connection exists.
bool client_connected();
// Why the last client_connect or server_listen failed: the system's error number (0 when none
// was given), and getaddrinfo's result when the server's name could not be looked up (else 0).
int net_failure_errno();
int net_failure_lookup();
// Closes the client connection alone (the server is gone); polls then find nothing.
void client_drop_connection();
// Whether a send to the server has failed since the connection was made.
bool client_send_failed();
// The client connection's socket, or -1 (tests look at what the kernel still holds).
int client_socket();
// The server's IPv4 address and TCP port as connected to (network byte order); zeros before.
LanPeer client_server_peer();
// The client connection's round trip: 0, or -1 with no connection, no figure yet, or bytes in memory.
int client_round_trip(RoundTrip &out);

// Server side. server_listen: 0 or -1. server_poll_accept: 0 when a connection was given a slot,
// 1 otherwise (nothing pending, or a connection that found every slot taken and was closed).
int server_listen(int port = GAME_PORT);
// A non-blocking TCP socket listening on `port` of every local address (SO_REUSEADDR), with room
// for `backlog` waiting connections: the server's and the watchers'. The socket, or -1 with the
// system's error number in `error`.
int net_listen_tcp(int port, int backlog, int *error);
void server_stop_listening();
int server_poll_accept();
// As the client's reads, on the connection in `slot` (0 to 7; anything else holds nothing).
int slot_poll_type(int slot);
int slot_has_bytes(int slot, int n);
int slot_read_bytes(int slot, uint8_t *to, int n);
bool slot_at_end(int slot);
int slot_held_bytes(int slot);
// Sends to one slot / every client slot. A send that fails marks its slot failed; later sends
// skip failed slots, and the server treats them as departures once the sending is over.
// Results: send_to_slot 0 or -1; broadcast_to_clients the number of slots that failed now.
int send_to_slot(int slot, const uint8_t *data, int length);
int broadcast_to_clients(const uint8_t *data, int length);
bool slot_send_failed(int slot);
// The round trip of the connection in `slot`, as client_round_trip.
int slot_round_trip(int slot, RoundTrip &out);
// Closes the slot's socket (if any), frees the slot and forgets its failure.
void slot_close(int slot);
// Whether the slot holds a client socket (neither SLOT_NONE nor SLOT_HOST).
bool slot_has_client(int slot);

// Sends all `length` bytes or fails: 0, or -1 at the first error or after SEND_TIMEOUT_MS.
int net_send_all(int socket_fd, const uint8_t *data, int length);

// What the connections run on: the system's sockets, or (fuzz targets, tests) bytes in memory.
// Connections are known by their handle, as the SlotTable and the client connection hold it.
struct NetTransport {
  // Moves up to `n` waiting bytes into `to` without waiting: the count (> 0), 0 when nothing is
  // waiting now, -1 when the connection has ended (closed by the peer, or broken).
  int (*receive)(int handle, uint8_t *to, int n);
  // Sends all `n` bytes: 0, or -1 when they cannot all go.
  int (*send)(int handle, const uint8_t *data, int n);
  void (*close)(int handle);
};
// Null: the system's sockets. With a transport set, no wait of this layer sleeps.
void net_use_transport(const NetTransport *transport);

// Sleeps about `ms` milliseconds (the exchange waits poll once per millisecond); not at all
// with a transport set.
void net_sleep_ms(int ms);
// Waits up to `ms` milliseconds until a client slot has bytes to read (0 only checks).
// Result > 0 when some slot is readable, 0 when none became readable, < 0 when interrupted.
int net_wait_for_slots(int ms);

// LAN discovery: one UDP socket on the game port's number, bound to every local address, never
// waited on. 0, or -1 when the port cannot be bound.
int lan_socket_open(int port = GAME_PORT);
void lan_socket_close();
bool lan_socket_is_open();
// Takes one waiting datagram: its whole length (a longer one than `size` is cut to `size` bytes
// in `to`, but its length says so), or -1 when none is waiting or there is no socket.
int lan_receive(uint8_t *to, int size, LanPeer *from);
// Sends one datagram without waiting; a full send buffer drops it. 0, or -1.
int lan_send(const uint8_t *data, int length, const LanPeer &to);
// A client's question to its server's UDP port (net/server_answer.h): one UDP socket on a port the
// system picks, connected to `to`, so that only that address and port's datagrams reach it. probe_open: 0, or -1 (also
// with bytes in memory). probe_send: 0 or -1, never waiting. probe_receive: as lan_receive, from the server only.
int probe_open(const LanPeer &to);
void probe_close();
int probe_send(const uint8_t *data, int length);
int probe_receive(uint8_t *to, int size);
// This machine's host name, cut to `size` - 1 characters ("" when it has none).
void net_host_name(char *out, int size);

// Closes every socket this layer holds and returns it to its program-start state.
void sockets_reset();

// Tests and fuzz targets: adopt an already connected socket (or a handle of the transport in use)
// as the client connection or as a slot's client (no listening port needed). The layer owns it
// from then on.
void net_adopt_client_socket(int socket_fd);
void net_adopt_slot_socket(int slot, int socket_fd);

// Internet play. The first IPv4 address of a host name or dotted address (network byte order):
// 0, or -1 when there is none. The address of this machine's side of the route to `address`
// (no datagram is sent): 0, or -1.
int net_resolve_ipv4(const char *host, uint32_t *address);
int net_local_address_towards(uint32_t address, uint32_t *local);
