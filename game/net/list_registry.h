// The list server's memory: the games that proved they can be reached, what each answered, and
// the limits that keep a flood of heartbeats from crowding the others out. No socket and no
// clock of its own: the caller hands in each datagram with the time and sends what comes back.
//
// A game is listed in three steps, each a datagram:
//   1. a heartbeat with no token (or one that is stale or not this source's): a challenge goes
//      back to the heartbeat's source address and port, with the source address's token;
//   2. a heartbeat with that token: the LAN query goes to the source address at the heartbeat's
//      TCP port (a game answers queries on the UDP port of its TCP port's number), from another
//      socket than the one the heartbeats come to, so that a router's memory of the heartbeat's
//      way out cannot let the query in: only a forwarded port does. Each query of a game goes
//      from the next of LIST_QUERY_SOCKETS sockets, because a router also remembers a query it
//      dropped (for half a minute, and longer while the same one comes again): the next query
//      from another port meets a port forwarded meanwhile;
//   3. that game's LAN answer, from exactly there, within LIST_QUERY_WAIT_MS: the game is listed
//      with the answer's details, as seen at step 2's time.
// A forged source address never gets past step 1: its challenge goes to the real owner.
//
// Limits: LIST_MAX_GAMES_PER_ADDRESS games (listed or still being asked) per source address,
// LIST_MAX_GAMES in all; heartbeats beyond LIST_HEARTBEATS_PER_SECOND from one source address
// (on average, LIST_HEARTBEAT_BURST at once) are ignored, and so are challenges beyond
// LIST_CHALLENGES_PER_SECOND in all (on average, LIST_CHALLENGE_BURST at once). Malformed datagrams are ignored.
#pragma once

#include "net/lan.h"
#include "net/list_datagrams.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

constexpr int LIST_MAX_GAMES = 10000;
constexpr int LIST_MAX_GAMES_PER_ADDRESS = 16;
constexpr int LIST_EXPIRY_MS = 45000;         // a game is dropped this long after its last answered heartbeat
constexpr int LIST_QUERY_WAIT_MS = 5000;      // an answer later than this after the query is not taken
constexpr int LIST_SECRET_PERIOD_MS = 120000; // the tokens' secret changes this often; the last one still counts
// A game sends a heartbeat every 15 s, and once a second at most when its state changes; sixteen
// games behind one address, each also answering a challenge now and then, stay well within this.
constexpr int LIST_HEARTBEATS_PER_SECOND = 40;
constexpr int LIST_HEARTBEAT_BURST = 80;
constexpr int LIST_CHALLENGES_PER_SECOND = 1000; // one each millisecond
constexpr int LIST_CHALLENGE_BURST = 2000;
constexpr int LIST_RATE_BUCKETS = 16384; // source addresses that share a bucket share its rate
constexpr int LIST_QUERY_SOCKETS = 64;   // a game's queries come from each in turn

// An IPv4 address and a port, in host byte order.
struct ListPeer {
  uint32_t address;
  uint16_t port;
};

// One datagram to send.
struct ListSend {
  ListPeer to;
  bool query;       // a LAN query, sent from a query socket; else a challenge, from the heartbeats' own
  int query_socket; // which of the LIST_QUERY_SOCKETS
  int length;
  uint8_t bytes[LIST_HEARTBEAT_BYTES]; // the largest the list server sends
};

struct ListedGame {
  ListPeer at;          // the heartbeat's source address and its TCP port
  LanAnswer answer;     // the details of the last answer (when listed)
  bool listed;          // an answer has come
  int64_t heartbeat_ms; // the last heartbeat with a valid token
  int64_t confirmed_ms; // the heartbeat whose query was answered last
  int64_t queried_ms;   // when the query for the last heartbeat went out; -1 once answered
  uint32_t queries;     // queries sent to it
};

struct ListRateBucket {
  int tokens;
  int64_t refilled_ms;
};

struct ListCounts {
  int64_t heartbeats;   // well-formed heartbeats taken
  int64_t rate_limited; // heartbeats ignored for their source's rate
  int64_t challenges;   // challenges sent
  int64_t queries;      // LAN queries sent
  int64_t answers;      // answers taken
  int64_t refused_full; // valid heartbeats of a new game refused by a limit of games
  int64_t ignored;      // malformed, unasked-for or late datagrams
};

struct ListRegistry {
  uint8_t secret[16]; // the tokens' and the buckets' key, chosen at start
  int expiry_ms = LIST_EXPIRY_MS;
  std::vector<ListedGame> games;
  std::unordered_map<uint64_t, int> index_of; // (address << 16 | port) -> games index
  std::unordered_map<uint32_t, int> games_at; // source address -> its games
  std::vector<ListRateBucket> buckets;
  int challenge_tokens = 0;
  int64_t challenge_refilled_ms = 0;
  uint64_t changes = 0; // grows whenever what is listed may have changed
  ListCounts counts = {};
};

// A fresh registry with `secret` (16 random bytes) and games dropped `expiry_ms` after their
// last answered heartbeat.
void list_registry_start(ListRegistry &r, const uint8_t secret[16], int expiry_ms, int64_t now_ms);

// Takes one datagram from `from` that came at `now_ms`. True when `out` holds a datagram to
// send now (a challenge or a query).
bool list_registry_take(ListRegistry &r, const uint8_t *data, int length, ListPeer from, int64_t now_ms, ListSend &out);

// Drops the games past their time.
void list_registry_expire(ListRegistry &r, int64_t now_ms);

// The token a heartbeat from `address` must carry at `now_ms`.
ListToken list_token_for(const ListRegistry &r, uint32_t address, int64_t now_ms);

// The listed games now (answered and not expired), in no order to rely on: a game that goes
// leaves its place to the last one.
std::vector<const ListedGame *> list_registry_listed(const ListRegistry &r, int64_t now_ms);

// GET /servers.json: a JSON array, one object per listed game. GET /: the same as an HTML page.
// Names are the answer's bytes read as Latin-1; control characters are escaped (JSON) or shown
// as "?" (HTML).
std::string list_servers_json(const ListRegistry &r, int64_t now_ms);
std::string list_servers_html(const ListRegistry &r, int64_t now_ms);

// "a.b.c.d" of an address in host byte order.
std::string list_address_text(uint32_t address);
