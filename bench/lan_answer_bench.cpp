// What answering LAN queries costs a server's frame: one answering step with nothing waiting (every
// frame of every server pays it), and one that empties a queue of queries a flood left behind. A
// frame at 40 a second lasts 25,000 microseconds.
//
// It takes the game's UDP port on this computer: run it where no game is running.
#include "net/lan.h"
#include "net/net_reset.h"
#include "net/sockets.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// A socket of the asker's own, sending `n` queries to the game port on loopback.
struct Asker {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ~Asker() { close(fd); }
  void ask(int n) const {
    uint8_t q[LAN_QUERY_BYTES];
    build_lan_query(q);
    struct sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(GAME_PORT);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < n; i++)
      sendto(fd, q, sizeof q, 0, reinterpret_cast<struct sockaddr *>(&to), sizeof to);
  }
};

bool open_port(benchmark::State &state) {
  net_reset();
  if (lan_socket_open() != 0) {
    state.SkipWithError("UDP port 2778 is taken");
    return false;
  }
  return true;
}

void BM_AnswerStepNothingWaiting(benchmark::State &state) {
  if (!open_port(state))
    return;
  for (auto _ : state)
    lan_answer_queries();
  net_reset();
}
BENCHMARK(BM_AnswerStepNothingWaiting);

// The queue as a flood leaves it: `range(0)` queries waiting, at most ten of them answered (the
// burst the rate allows), the rest read and dropped.
void BM_AnswerStepAfterAFlood(benchmark::State &state) {
  if (!open_port(state))
    return;
  Asker asker;
  for (auto _ : state) {
    state.PauseTiming();
    asker.ask(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    lan_answer_queries();
  }
  state.counters["queries"] = static_cast<double>(state.range(0));
  net_reset();
}
BENCHMARK(BM_AnswerStepAfterAFlood)->Arg(64)->Arg(256);

} // namespace

BENCHMARK_MAIN();
