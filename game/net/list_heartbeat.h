// A game server's registration with the list servers that `ListServer` names: heartbeats from
// its LAN answering socket, the answers to their challenges, and what the host's log says about
// being reached from the internet. The datagrams are in net/list_datagrams.h.
//
// Each named list server gets a heartbeat every `ListHeartbeat` seconds (15 by default), and one
// at most a second after this server's LAN answer changed. A challenge is taken only from a
// named list server's address and port, and answered at once with a heartbeat carrying its
// token (at most one such answer each LIST_CHALLENGE_ANSWER_MS, so forged challenges cannot
// make this server a multiplier). A heartbeat with a token is answered by the list server's LAN
// query when this server can be reached: the query, or its absence for LIST_REACH_WAIT_MS, is
// the verdict (none while the router is still being asked over UPnP; once it has answered, the
// list servers get a heartbeat soon) that the log reports, after the first one and whenever it
// changes:
//   "Reachable from the internet at ADDRESS:PORT"
//   "Not reachable from the internet: REASON" (no router answered, the router refused, the
//   list server got no answer)
#pragma once

#include "net/sockets.h"

#include <cstdint>

constexpr int LIST_SERVERS_MAX = 8;
constexpr int LIST_HOST_BYTES = 128;
constexpr int LIST_CHANGE_HEARTBEAT_MS = 1000;
constexpr int LIST_CHALLENGE_ANSWER_MS = 250;
constexpr int LIST_REACH_WAIT_MS = 5000;
constexpr int LIST_CHANGE_CHECK_MS = 250; // how often the LAN answer is compared with the last one

// One entry of `ListServer`: "HOST" or "HOST:PORT" (1 to 65535, else not ok), blanks trimmed.
struct ListServerName {
  char host[LIST_HOST_BYTES];
  int port;
  bool ok;
};
// The entries of a `ListServer` value, at most `max`; empty entries are skipped.
int parse_list_servers(const char *text, ListServerName *out, int max);

// Reads `ListServer` from the settings and looks the names up (once a run; a name that cannot be
// found is said in the log). Nothing happens with none named.
void list_heartbeat_start();
// Sends what is due at `now_ms`, judges and reports reachability.
void list_heartbeat_step(int64_t now_ms);
// A datagram on the answering socket: true when it was a challenge (taken or ignored), which is
// then no query.
bool list_heartbeat_take(const uint8_t *data, int length, const LanPeer &from, int64_t now_ms);
// The answering socket answered a LAN query from `from`.
void list_heartbeat_saw_query(const LanPeer &from, int64_t now_ms);

// How reachability stands: -1 not known yet, 0 not reachable, 1 reachable.
int list_heartbeat_verdict();

// Tests: where heartbeats go instead of the answering socket (null: there again).
void list_heartbeat_use_sender(int (*send)(const uint8_t *data, int length, const LanPeer &to));
void list_heartbeat_reset();
