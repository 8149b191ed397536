// Asking one's own server what it is, over the LAN datagrams.
#include "net/server_answer.h"

namespace {

constexpr int READS_PER_STEP = 8;

bool asking;      // the socket is open
int tries;        // questions sent
int64_t first_at; // when the first went
int64_t last_at;  // when the last went
bool answered;    // `answer` holds the server's answer
LanAnswer answer;
int64_t round_trip_ms = -1;

void ask(int64_t now_ms) {
  uint8_t query[LAN_QUERY_BYTES];
  build_lan_query(query);
  probe_send(query, LAN_QUERY_BYTES);
  if (tries == 0)
    first_at = now_ms;
  last_at = now_ms;
  tries++;
}

bool time_to_ask(int64_t now_ms) {
  if (tries == 0)
    return true;
  int64_t gap = tries < SERVER_ANSWER_QUICK_TRIES ? SERVER_ANSWER_QUICK_MS : SERVER_ANSWER_RETRY_MS;
  return now_ms - last_at >= gap;
}

} // namespace

void server_answer_start(const LanPeer &to) {
  server_answer_reset();
  asking = to.port != 0 && probe_open(to) == 0;
}

void server_answer_step(int64_t now_ms) {
  for (int n = 0; asking && n < READS_PER_STEP; n++) {
    uint8_t datagram[LAN_ANSWER_BYTES + 1]; // one byte more: a longer datagram is no answer
    int length = probe_receive(datagram, sizeof datagram);
    if (length < 0)
      break;
    server_answer_take(datagram, length, now_ms);
  }
  if (asking && !answered && time_to_ask(now_ms))
    ask(now_ms);
}

void server_answer_take(const uint8_t *datagram, int length, int64_t now_ms) {
  LanAnswer a;
  if (answered || !decode_lan_answer(datagram, length, a))
    return;
  answer = a;
  answered = true;
  if (tries > 0)
    round_trip_ms = now_ms - first_at;
  server_answer_stop();
}

bool server_answer_settled(int64_t now_ms) {
  return answered || !asking || (tries >= SERVER_ANSWER_QUICK_TRIES && now_ms - first_at >= SERVER_ANSWER_WAIT_MS);
}

void server_answer_stop() {
  if (asking)
    probe_close();
  asking = false;
}

const LanAnswer *server_answer() { return answered ? &answer : nullptr; }

int64_t server_answer_round_trip_ms() { return round_trip_ms; }

void server_answer_reset() {
  server_answer_stop();
  tries = 0;
  first_at = last_at = 0;
  answered = false;
  answer = LanAnswer{};
  round_trip_ms = -1;
}
