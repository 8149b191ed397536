// The list server's games: heartbeats, challenges, queries and answers; expiry; the listing as
// JSON and HTML.
#include "net/list_registry.h"

#include "net/keyed_hash.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps a table of games that have proved they can be reached, and renders it as JSON or HTML. A
// heartbeat without a valid token earns a challenge; one with a valid token enters the game and
// earns a query; the answer to that query makes it listed. Tokens are recomputed from a secret
// rather than stored, so a sender takes no place in the table before it returns one. All state
// lives in the ListRegistry, which must be started before use, and time comes from the caller as
// now_ms.
constexpr int HEARTBEAT_REFILL_MS = 1000 / LIST_HEARTBEATS_PER_SECOND;
// The rate must divide 1000, or the rounded interval would allow a different rate.
static_assert(HEARTBEAT_REFILL_MS * LIST_HEARTBEATS_PER_SECOND == 1000);

// The port fills the low 16 bits and the address the bits above, so no two peers share a key.
uint64_t key_of(ListPeer p) { return (static_cast<uint64_t>(p.address) << 16) | p.port; }

// Most significant byte first, so the hashed bytes do not depend on the host's byte order.
void address_bytes(uint32_t address, uint8_t out[4]) {
  for (int i = 0; i < 4; i++)
    out[i] = static_cast<uint8_t>(address >> (24 - 8 * i));
}

// The secret of one period: derived from the registry's own, so nothing but the period changes.
void period_key(const ListRegistry &r, int64_t period, uint8_t key[16]) {
  uint8_t p[8];
  for (int i = 0; i < 8; i++)
    p[i] = static_cast<uint8_t>(static_cast<uint64_t>(period) >> (8 * i));
  keyed_hash_128(r.secret, p, 8, key);
}

// Two steps: the secret and the period give a key, and that key over the address gives the token.
// The port plays no part, so one token serves every game at an address.
ListToken token_in_period(const ListRegistry &r, uint32_t address, int64_t period) {
  uint8_t key[16], a[4];
  period_key(r, period, key);
  address_bytes(address, a);
  ListToken t;
  keyed_hash_128(key, a, 4, t.bytes);
  return t;
}

bool token_valid(const ListRegistry &r, uint32_t address, const ListToken &t, int64_t now_ms) {
  int64_t period = now_ms / LIST_SECRET_PERIOD_MS;
  // The period before is accepted too, so a token handed out just before a change still works. A
  // token thus lasts between one and two periods.
  for (int64_t p = period; p >= period - 1; p--) {
    ListToken want = token_in_period(r, address, p);
    // Every byte compared, whatever differs first: the time taken says nothing of the token.
    uint8_t differs = 0;
    for (int i = 0; i < LIST_TOKEN_BYTES; i++)
      differs |= static_cast<uint8_t>(want.bytes[i] ^ t.bytes[i]);
    if (!differs)
      return true;
  }
  return false;
}

// A token bucket: `burst` at once, one more every `refill_ms`.
bool bucket_take(int &tokens, int64_t &refilled_ms, int burst, int refill_ms, int64_t now_ms) {
  if (now_ms > refilled_ms) {
    int64_t gained = (now_ms - refilled_ms) / refill_ms;
    if (tokens + gained >= burst) {
      tokens = burst;
      refilled_ms = now_ms;
    } else {
      tokens += static_cast<int>(gained);
      // Moves on by whole refills only, so the part left over counts next time: with a refill of
      // 100 ms, 250 ms gains 2 and keeps 50. Setting it to now_ms would starve a sender that asks
      // often.
      refilled_ms += gained * refill_ms;
    }
  }
  if (tokens <= 0)
    return false;
  tokens--;
  return true;
}

// The table has a fixed size, so addresses can share a bucket and its allowance, but many senders
// cannot make it grow.
ListRateBucket &bucket_of(ListRegistry &r, uint32_t address) {
  uint8_t a[4];
  address_bytes(address, a);
  // Keyed, so nobody can choose addresses that share a victim's bucket.
  return r.buckets[keyed_hash_64(r.secret, a, 4) % LIST_RATE_BUCKETS];
}

// Removes in constant time by moving the last game into the gap, so order is not kept and indices
// or pointers into the games do not survive. The games, index_of and games_at must change together
// here.
void remove_game(ListRegistry &r, int i) {
  ListedGame &g = r.games[static_cast<size_t>(i)];
  // Only a listed game was visible, so only its removal counts as a change.
  if (g.listed)
    r.changes++;
  // Done while g still names the game to be removed; the move below overwrites it. An address
  // whose count reaches 0 is dropped, so the map holds only addresses with games.
  auto at = r.games_at.find(g.at.address);
  if (at != r.games_at.end() && --at->second <= 0)
    r.games_at.erase(at);
  r.index_of.erase(key_of(g.at));
  int last = static_cast<int>(r.games.size()) - 1;
  if (i != last) {
    r.games[static_cast<size_t>(i)] = r.games[static_cast<size_t>(last)];
    // The moved game's key must point to its new place, or its next heartbeat or answer would
    // reach the wrong entry.
    r.index_of[key_of(r.games[static_cast<size_t>(i)].at)] = i;
  }
  r.games.pop_back();
}

// Returns true when `out` holds a datagram to send: a challenge to the sender, or a query to the
// game. A false return leaves `out` untouched.
bool take_heartbeat(ListRegistry &r, int tcp_port, const ListToken &token, ListPeer from, int64_t now_ms,
                    ListSend &out) {
  r.counts.heartbeats++;
  if (!token_valid(r, from.address, token, now_ms)) {
    // One bucket for all senders, on top of the one per address, so heartbeats from many addresses
    // still draw a bounded number of challenges.
    if (!bucket_take(r.challenge_tokens, r.challenge_refilled_ms, LIST_CHALLENGE_BURST,
                     1000 / LIST_CHALLENGES_PER_SECOND, now_ms)) {
      r.counts.rate_limited++;
      return false;
    }
    out.to = from;
    out.query = false;
    out.length = LIST_CHALLENGE_BYTES;
    encode_list_challenge(list_token_for(r, from.address, now_ms), out.bytes);
    r.counts.challenges++;
    return true;
  }
  // The game is known by the heartbeat's source address and the TCP port it states, not by the
  // port it was sent from. The query goes there, and the answer must come from there.
  ListPeer game = {from.address, static_cast<uint16_t>(tcp_port)};
  auto found = r.index_of.find(key_of(game));
  int i;
  if (found != r.index_of.end()) {
    i = found->second;
  } else {
    auto at = r.games_at.find(from.address);
    int here = at == r.games_at.end() ? 0 : at->second;
    // The limits apply to new games only; one already in the table can renew itself when the table
    // is full.
    if (here >= LIST_MAX_GAMES_PER_ADDRESS || static_cast<int>(r.games.size()) >= LIST_MAX_GAMES) {
      r.counts.refused_full++;
      return false;
    }
    ListedGame g = {};
    g.at = game;
    g.queried_ms = -1;
    r.games.push_back(g);
    i = static_cast<int>(r.games.size()) - 1;
    r.index_of[key_of(game)] = i;
    r.games_at[from.address] = here + 1;
  }
  ListedGame &g = r.games[static_cast<size_t>(i)];
  g.heartbeat_ms = now_ms;
  // Opens the wait in which take_answer accepts an answer; a further heartbeat starts it anew.
  g.queried_ms = now_ms;
  out.to = game;
  out.query = true;
  // Successive queries to a game take the sockets in turn, starting with 0.
  out.query_socket = static_cast<int>(g.queries++ % LIST_QUERY_SOCKETS);
  out.length = LAN_QUERY_BYTES;
  build_lan_query(out.bytes);
  r.counts.queries++;
  return true;
}

void take_answer(ListRegistry &r, const LanAnswer &a, ListPeer from, int64_t now_ms) {
  // The sender must match a known game in both address and port, so an answer sent from another
  // port is ignored.
  auto found = r.index_of.find(key_of(from));
  if (found == r.index_of.end()) {
    r.counts.ignored++;
    return;
  }
  ListedGame &g = r.games[static_cast<size_t>(found->second)];
  // Refuses an answer nobody asked for or one that came too late, and figures that make no sense.
  // Past this point the state is 0 or 1 and players never exceed capacity, which the listings rely
  // on.
  if (g.queried_ms < 0 || now_ms - g.queried_ms > LIST_QUERY_WAIT_MS || a.state > 1 || a.capacity < 1 ||
      a.capacity > MAX_PLAYERS || a.players > a.capacity) {
    r.counts.ignored++;
    return;
  }
  g.answer = a;
  g.listed = true;
  // Counted from the heartbeat rather than from the answer's arrival, so a slow answer does not
  // lengthen the listing.
  g.confirmed_ms = g.heartbeat_ms;
  g.queried_ms = -1; // one answer per query
  r.counts.answers++;
  r.changes++;
}

void json_text(std::string &out, const char *text) {
  out += '"';
  for (const char *p = text; *p; p++) {
    // Unsigned, or a byte of 0x80 and up could turn negative, pass for a control character and
    // print as more than four hex digits.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void html_text(std::string &out, const char *text) {
  for (const char *p = text; *p; p++) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else if (c < 0x20 || c == 0x7f)
      out += '?';
    else if (c >= 0x80) {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "&#%d;", c);
      out += escaped;
    } else
      out += static_cast<char>(c);
  }
}

const char *state_text(const LanAnswer &a) { return a.state == 1 ? "playing" : "lobby"; }

} // namespace

std::string list_address_text(uint32_t address) {
  char text[16];
  snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
           address & 0xFF);
  return text;
}

// Drops everything held before, so it also serves as a reset. An expiry of 0 or less selects the
// default, and the buckets start full, so first senders are not held back.
void list_registry_start(ListRegistry &r, const uint8_t secret[16], int expiry_ms, int64_t now_ms) {
  r = ListRegistry{};
  memcpy(r.secret, secret, sizeof r.secret);
  r.expiry_ms = expiry_ms > 0 ? expiry_ms : LIST_EXPIRY_MS;
  r.games.reserve(LIST_MAX_GAMES);
  r.index_of.reserve(LIST_MAX_GAMES);
  r.buckets.assign(LIST_RATE_BUCKETS, ListRateBucket{LIST_HEARTBEAT_BURST, now_ms});
  r.challenge_tokens = LIST_CHALLENGE_BURST;
  r.challenge_refilled_ms = now_ms;
}

ListToken list_token_for(const ListRegistry &r, uint32_t address, int64_t now_ms) {
  return token_in_period(r, address, now_ms / LIST_SECRET_PERIOD_MS);
}

// The entry point for each datagram received: true means the caller has `out` to send. Heartbeats
// are tried first, then answers; anything else is only counted.
bool list_registry_take(ListRegistry &r, const uint8_t *data, int length, ListPeer from, int64_t now_ms,
                        ListSend &out) {
  if (!data || from.port == 0)
    return false;
  int tcp_port = 0;
  ListToken token;
  LanAnswer answer;
  if (decode_list_heartbeat(data, length, tcp_port, token)) {
    ListRateBucket &b = bucket_of(r, from.address);
    // Charged before the token is looked at, so heartbeats with a wrong token use up the address's
    // allowance as well.
    if (!bucket_take(b.tokens, b.refilled_ms, LIST_HEARTBEAT_BURST, HEARTBEAT_REFILL_MS, now_ms)) {
      r.counts.rate_limited++;
      return false;
    }
    return take_heartbeat(r, tcp_port, token, from, now_ms, out);
  }
  if (decode_lan_answer(data, length, answer)) {
    take_answer(r, answer, from, now_ms);
    return false;
  }
  r.counts.ignored++;
  return false;
}

void list_registry_expire(ListRegistry &r, int64_t now_ms) {
  // Backwards, because remove_game fills the gap with the last game, which has already been
  // checked; going forwards would skip it.
  for (int i = static_cast<int>(r.games.size()) - 1; i >= 0; i--) {
    const ListedGame &g = r.games[static_cast<size_t>(i)];
    // A game never confirmed is kept by its heartbeats alone. Once listed, it needs answers:
    // heartbeats without them no longer hold off expiry.
    int64_t since = g.listed ? g.confirmed_ms : g.heartbeat_ms;
    if (now_ms - since >= r.expiry_ms)
      remove_game(r, i);
  }
}

std::vector<const ListedGame *> list_registry_listed(const ListRegistry &r, int64_t now_ms) {
  std::vector<const ListedGame *> out;
  // Age is tested here too, so a stale game is left out even before list_registry_expire has
  // removed it. The pointers lead into r.games and hold only until the games change.
  for (const ListedGame &g : r.games)
    if (g.listed && now_ms - g.confirmed_ms < r.expiry_ms)
      out.push_back(&g);
  return out;
}

std::string list_servers_json(const ListRegistry &r, int64_t now_ms) {
  std::string out;
  std::vector<const ListedGame *> listed = list_registry_listed(r, now_ms);
  out.reserve(listed.size() * 260 + 4);
  out += '[';
  bool first = true;
  for (const ListedGame *g : listed) {
    const LanAnswer &a = g->answer;
    // The comma goes before each game but the first, so none trails the last, which JSON forbids.
    out += first ? "\n" : ",\n";
    first = false;
    char numbers[400];
    out += "{\"address\":\"" + list_address_text(g->at.address) + "\",\"port\":" + std::to_string(g->at.port) +
           ",\"name\":";
    json_text(out, a.server_name);
    out += ",\"level\":";
    json_text(out, a.level);
    // Only numbers and fixed words go through this buffer; the texts of free content were escaped
    // and appended above.
    snprintf(numbers, sizeof numbers,
             ",\"game_type\":%d,\"teamplay\":%s,\"players\":%d,\"capacity\":%d,\"state\":\"%s\",\"dedicated\":%s,"
             "\"joinable\":%s,\"seen\":%lld}",
             a.game_type, a.teamplay ? "true" : "false", a.players, a.capacity, state_text(a),
             (a.flags & LAN_FLAG_DEDICATED) ? "true" : "false", (a.flags & LAN_FLAG_JOINABLE) ? "true" : "false",
             static_cast<long long>((now_ms - g->confirmed_ms) / 1000));
    out += numbers;
  }
  // An empty list reads [] on one line.
  out += listed.empty() ? "]\n" : "\n]\n";
  return out;
}

std::string list_servers_html(const ListRegistry &r, int64_t now_ms) {
  std::vector<const ListedGame *> listed = list_registry_listed(r, now_ms);
  std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Grubo! games</title></head><body>\n"
                    "<h1>Grubo! games</h1>\n<p>" +
                    std::to_string(listed.size()) + (listed.size() == 1 ? " game" : " games") +
                    " (as JSON: <a href=\"/servers.json\">servers.json</a>)</p>\n";
  // With no games the page ends here, without an empty table.
  if (listed.empty())
    return out + "</body></html>\n";
  out += "<table>\n<tr><th>Address</th><th>Name</th><th>Level</th><th>Game type</th><th>Teamplay</th>"
         "<th>Players</th><th>State</th><th>Dedicated</th><th>Joinable</th><th>Seen</th></tr>\n";
  for (const ListedGame *g : listed) {
    const LanAnswer &a = g->answer;
    out += "<tr><td>" + list_address_text(g->at.address) + ":" + std::to_string(g->at.port) + "</td><td>";
    // Name and level come from the game's own answer, so they are escaped before they enter the
    // page.
    html_text(out, a.server_name);
    out += "</td><td>";
    html_text(out, a.level);
    char rest[200];
    // The age is cut to whole seconds: 2900 ms shows as 2 s ago.
    snprintf(rest, sizeof rest,
             "</td><td>%d</td><td>%s</td><td>%d/%d</td><td>%s</td><td>%s</td><td>%s</td><td>%lld s ago</td></tr>\n",
             a.game_type, a.teamplay ? "yes" : "no", a.players, a.capacity, state_text(a),
             (a.flags & LAN_FLAG_DEDICATED) ? "yes" : "no", (a.flags & LAN_FLAG_JOINABLE) ? "yes" : "no",
             static_cast<long long>((now_ms - g->confirmed_ms) / 1000));
    out += rest;
  }
  return out + "</table>\n</body></html>\n";
}
