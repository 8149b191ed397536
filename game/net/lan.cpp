// LAN discovery: the datagrams' codec, the answer rate limit and the server's answering.
#include "net/lan.h"
#include "net/lan_limits.h"

#include "content/player_profile.h"
#include "core/session.h"
#include "core/settings.h"
#include "net/list_heartbeat.h"
#include "net/match_flags.h"
#include "net/net_io.h"
#include "net/sockets.h"
#include "net/watchers.h"
#include "world/game_state.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char QUERY_MAGIC[] = "GRUBO?";
constexpr char ANSWER_MAGIC[] = "GRUBO!";
constexpr int MAGIC_BYTES = 6;
// Datagrams read per answering step: enough to empty the kernel's queue of a flood (it holds a
// few hundred small datagrams), so that queries refused now are not answered a second later,
// yet a bound on what a flood can cost a frame.
constexpr int READS_PER_STEP = 512;

// The answers go out of a bucket of LAN_ANSWER_BURST that refills by one every
// LAN_ANSWER_REFILL_MS: any second then holds at most LAN_ANSWER_BURST + 1000 / LAN_ANSWER_REFILL_MS
// = 50 answers, and a flood of a second gets no more than that, not 50 at once and 50 more as
// soon as the first have aged.
constexpr int LAN_ANSWER_BURST = 10;
constexpr int LAN_ANSWER_REFILL_MS = 25;
static_assert(LAN_ANSWER_BURST + 1000 / LAN_ANSWER_REFILL_MS == LAN_ANSWERS_PER_SECOND);

int tokens = LAN_ANSWER_BURST;
int64_t refilled_at; // when the bucket last gained a token, or was found full
bool bucket_started;

void put_text(uint8_t *to, const char *text, int width) {
  int i = 0;
  for (; i < width - 1 && text[i]; i++)
    to[i] = static_cast<uint8_t>(text[i]);
  for (; i < width; i++)
    to[i] = 0;
}

void take_text(const uint8_t *from, int width, char *out) {
  memcpy(out, from, static_cast<size_t>(width));
  out[width - 1] = 0;
}

} // namespace

void build_lan_query(uint8_t out[LAN_QUERY_BYTES]) {
  memset(out, 0, LAN_QUERY_BYTES);
  memcpy(out, QUERY_MAGIC, MAGIC_BYTES);
  out[MAGIC_BYTES] = LAN_VERSION;
}

bool lan_query_ok(const uint8_t *data, int length) {
  if (!data || length != LAN_QUERY_BYTES)
    return false;
  uint8_t expected[LAN_QUERY_BYTES];
  build_lan_query(expected);
  return memcmp(data, expected, LAN_QUERY_BYTES) == 0;
}

void encode_lan_answer(const LanAnswer &a, uint8_t out[LAN_ANSWER_BYTES]) {
  memcpy(out, ANSWER_MAGIC, MAGIC_BYTES);
  uint8_t *p = out + MAGIC_BYTES;
  *p++ = LAN_VERSION;
  *p++ = static_cast<uint8_t>(a.state);
  *p++ = static_cast<uint8_t>(a.game_type);
  *p++ = static_cast<uint8_t>(a.teamplay);
  *p++ = static_cast<uint8_t>(a.players);
  *p++ = static_cast<uint8_t>(a.capacity);
  *p++ = static_cast<uint8_t>(a.flags);
  put_text(p, a.server_name, NAME_BYTES);
  p += NAME_BYTES;
  put_text(p, a.level, LEVEL_NAME_BYTES);
  p += LEVEL_NAME_BYTES;
  *p++ = static_cast<uint8_t>(a.port & 0xFF);
  *p = static_cast<uint8_t>((a.port >> 8) & 0xFF);
}

bool decode_lan_answer(const uint8_t *data, int length, LanAnswer &a) {
  if (!data || length != LAN_ANSWER_BYTES || memcmp(data, ANSWER_MAGIC, MAGIC_BYTES) != 0 ||
      data[MAGIC_BYTES] != LAN_VERSION)
    return false;
  const uint8_t *p = data + MAGIC_BYTES + 1;
  a.state = *p++;
  a.game_type = static_cast<int8_t>(*p++);
  a.teamplay = static_cast<int8_t>(*p++);
  a.players = *p++;
  a.capacity = *p++;
  a.flags = *p++;
  take_text(p, NAME_BYTES, a.server_name);
  p += NAME_BYTES;
  take_text(p, LEVEL_NAME_BYTES, a.level);
  p += LEVEL_NAME_BYTES;
  a.port = p[0] | (p[1] << 8);
  return true;
}

bool lan_answer_allowed(int64_t now_ms) {
  if (!bucket_started) {
    bucket_started = true;
    refilled_at = now_ms;
  }
  if (now_ms > refilled_at) {
    int64_t gained = (now_ms - refilled_at) / LAN_ANSWER_REFILL_MS;
    if (tokens + gained >= LAN_ANSWER_BURST) {
      tokens = LAN_ANSWER_BURST;
      refilled_at = now_ms;
    } else {
      tokens += static_cast<int>(gained);
      refilled_at += gained * LAN_ANSWER_REFILL_MS;
    }
  }
  if (tokens == 0)
    return false;
  tokens--;
  return true;
}

LanAnswer lan_current_answer() {
  LanAnswer a = {};
  a.state = game_started ? 1 : 0;
  a.game_type = settings.GameType;
  a.teamplay = settings.Teamplay;
  bool free_slot = false;
  for (int i = 0; i < MAX_PLAYERS; i++) {
    if (game.worms[i].join_state != JOIN_EMPTY)
      a.players++;
    if (SlotTable[i] == SLOT_NONE)
      free_slot = true;
  }
  a.capacity = MAX_PLAYERS;
  a.flags = (is_dedicated ? LAN_FLAG_DEDICATED : 0) | (!game_started && free_slot ? LAN_FLAG_JOINABLE : 0) |
            LAN_FLAG_KEEPS_EARLY_INPUTS | (watchers_take_more() ? LAN_FLAG_WATCHABLE : 0);
  // Seated as the game starts: until then a joining player cannot see them.
  int bots = settings.Bots < 0 ? 0 : (settings.Bots > LAN_FLAG_BOTS_MASK ? LAN_FLAG_BOTS_MASK : settings.Bots);
  if (!game_started)
    a.flags |= bots << LAN_FLAG_BOTS_SHIFT;
  if (is_dedicated)
    net_host_name(a.server_name, sizeof a.server_name);
  else
    snprintf(a.server_name, sizeof a.server_name, "%s", profile.PlayerName);
  snprintf(a.level, sizeof a.level, "%s", level_name);
  a.port = settings.Port;
  return a;
}

void lan_start_answering() {
  if (lan_socket_is_open())
    return;
  if (lan_socket_open(settings.Port) != 0)
    net_report(NetEventKind::LanDiscoveryOff, -1, "", "");
}

void lan_answer_queries() {
  for (int n = 0; n < READS_PER_STEP; n++) {
    uint8_t datagram[LAN_QUERY_BYTES + 1];
    LanPeer from;
    int length = lan_receive(datagram, sizeof datagram, &from);
    if (length < 0)
      return; // nothing waiting (or no socket)
    // A list server's challenge comes to this socket too, in answer to its heartbeat.
    if (list_heartbeat_take(datagram, length, from, net_now_ms()))
      continue;
    if (!lan_query_ok(datagram, length))
      continue;
    // The sender's own bucket first: a query it may not have answered costs the others nothing.
    int64_t now = net_now_ms();
    if (!lan_source_allowed(from.address, now) || !lan_answer_allowed(now))
      continue;
    list_heartbeat_saw_query(from, net_now_ms());
    uint8_t answer[LAN_ANSWER_BYTES];
    encode_lan_answer(lan_current_answer(), answer);
    lan_send(answer, LAN_ANSWER_BYTES, from);
  }
}

void lan_reset() {
  lan_socket_close();
  tokens = LAN_ANSWER_BURST;
  refilled_at = 0;
  bucket_started = false;
  lan_limits_reset();
}
