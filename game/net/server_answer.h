// A client's look at its own server through the LAN datagrams (net/lan.h): whether it is a
// dedicated server and how many computer players will join, which the TCP protocol never says.
// The lobby asks the server's address on the LAN port once a second until it answers; a server
// that cannot be asked (another port, a firewall) stays unknown, and nothing else depends on it.
#pragma once

#include "net/lan.h"
#include "net/sockets.h"

#include <cstdint>

constexpr int SERVER_ANSWER_RETRY_MS = 1000;

// After client_connect, with the server it reached (client_server_peer): opens the client's
// datagram socket on a port of the system's choice.
void server_answer_start(const LanPeer &server);
// One lobby step at `now_ms`: takes the answers waiting (from the server's address and port
// only, well formed only) and asks again when the last question is SERVER_ANSWER_RETRY_MS old
// and unanswered.
void server_answer_step(int64_t now_ms);
// The server's answer, or null while it has not answered.
const LanAnswer *server_answer();
// Forgets the answer and closes the socket.
void server_answer_reset();
