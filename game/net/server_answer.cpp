// Asking one's own server what it is, over the LAN datagrams.
#include "net/server_answer.h"

namespace {

constexpr int READS_PER_STEP = 8;

bool asking;   // the socket is open and the server known
bool answered; // `answer` holds its answer
int64_t asked_at;
LanPeer server; // the server's address; it answers from the port of its TCP port's number
LanAnswer answer;

void ask(int64_t now_ms) {
  uint8_t query[LAN_QUERY_BYTES];
  build_lan_query(query);
  lan_send(query, LAN_QUERY_BYTES, server);
  asked_at = now_ms;
}

} // namespace

void server_answer_start(const LanPeer &to) {
  server_answer_reset();
  if (lan_socket_open_any() != 0)
    return;
  server = to;
  asking = true;
  asked_at = INT64_MIN;
}

void server_answer_step(int64_t now_ms) {
  if (!asking)
    return;
  for (int n = 0; n < READS_PER_STEP; n++) {
    uint8_t datagram[LAN_QUERY_BYTES];
    LanPeer from;
    int length = lan_receive(datagram, sizeof datagram, &from);
    if (length < 0)
      break;
    LanAnswer a;
    if (from.address == server.address && from.port == server.port && decode_lan_answer(datagram, length, a)) {
      answer = a;
      answered = true;
    }
  }
  if (!answered && (asked_at == INT64_MIN || now_ms - asked_at >= SERVER_ANSWER_RETRY_MS))
    ask(now_ms);
}

const LanAnswer *server_answer() { return answered ? &answer : nullptr; }

void server_answer_reset() {
  if (asking)
    lan_socket_close();
  asking = answered = false;
  asked_at = 0;
  server = LanPeer{};
  answer = LanAnswer{};
}
