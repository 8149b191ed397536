// A client's one question to its own server over the LAN datagrams (net/lan.h), asked once for
// everything that needs it: whether the server is dedicated and how many computer players will
// join (the lobby's lines), whether it keeps inputs sent ahead and the question's round trip (the
// lead, net/lead.h). The TCP protocol says none of these. A server that cannot be asked (another
// program, a firewall) stays unknown: the lobby says less and the client plays in lock-step.
#pragma once

#include "net/lan.h"
#include "net/sockets.h"

#include <cstdint>

// The first SERVER_ANSWER_QUICK_TRIES questions go SERVER_ANSWER_QUICK_MS apart, so that a short
// lobby has its answer before play; an unanswered server is asked again every
// SERVER_ANSWER_RETRY_MS while the client stays in the lobby.
constexpr int SERVER_ANSWER_QUICK_TRIES = 4;
constexpr int64_t SERVER_ANSWER_QUICK_MS = 250;
constexpr int64_t SERVER_ANSWER_RETRY_MS = 1000;
// Leaving the lobby waits for the answer until this long after the first question at most.
constexpr int64_t SERVER_ANSWER_WAIT_MS = 1000;

// After client_connect, with the server it reached (client_server_peer): opens a datagram socket
// connected to the server's address and port, so that only its datagrams come in.
void server_answer_start(const LanPeer &server);
// One step at `now_ms` (the lobby's frames, and the wait before play): takes the answers waiting
// and asks when the schedule above says so and no answer has come.
void server_answer_step(int64_t now_ms);
// An answer datagram from the server, at `now_ms` (the step's reads, and tests with bytes in
// memory): anything but a well-formed answer is ignored. The first one counts; the socket closes.
void server_answer_take(const uint8_t *datagram, int length, int64_t now_ms);
// Whether waiting is over: the server answered, nothing can be asked (no socket), or the quick
// questions went out and SERVER_ANSWER_WAIT_MS passed since the first.
bool server_answer_settled(int64_t now_ms);
// Stops asking (play has begun); the answer, if any, stays.
void server_answer_stop();
// The server's answer, or null while it has not answered.
const LanAnswer *server_answer();
// From the first question to the answer, in ms; -1 when no answer came to a question of ours.
// Answers come in the order of the questions and a round trip may be longer than the time
// between two, so the first answer is the first question's (unless that one was lost: then the
// figure is too high, and the lead comes down later).
int64_t server_answer_round_trip_ms();
// Forgets the answer and closes the socket.
void server_answer_reset();
