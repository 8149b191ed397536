// The list server's own work with 10,000 games listed, without sockets: one heartbeat and its
// answer (at one heartbeat per game every 15 s, 667 of them a second), and the servers.json page.
// tools/list_load measures the whole program, sockets and HTTP included.
#include "net/lan.h"
#include "net/list_datagrams.h"
#include "net/list_registry.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int64_t NOW = 1000000;

uint32_t address_of(int game) { return 0x0A630001 + static_cast<uint32_t>(game / LIST_MAX_GAMES_PER_ADDRESS); }
uint16_t port_of(int game) { return static_cast<uint16_t>(3000 + game % LIST_MAX_GAMES_PER_ADDRESS); }

// One heartbeat with the game's token and the game's answer to the query it brings.
void heartbeat_round(ListRegistry &r, int game, int64_t now) {
  uint8_t beat[LIST_HEARTBEAT_BYTES], answer[LAN_ANSWER_BYTES];
  encode_list_heartbeat(port_of(game), list_token_for(r, address_of(game), now), beat);
  ListSend out;
  list_registry_take(r, beat, LIST_HEARTBEAT_BYTES, {address_of(game), 2778}, now, out);
  LanAnswer a = {};
  a.capacity = 8;
  a.players = 3;
  snprintf(a.server_name, sizeof a.server_name, "game %d", game);
  snprintf(a.level, sizeof a.level, "Cavern");
  a.port = port_of(game);
  encode_lan_answer(a, answer);
  list_registry_take(r, answer, LAN_ANSWER_BYTES, {address_of(game), port_of(game)}, now, out);
}

std::unique_ptr<ListRegistry> full_registry() {
  auto r = std::make_unique<ListRegistry>();
  uint8_t secret[16] = {1, 2, 3};
  list_registry_start(*r, secret, LIST_EXPIRY_MS, NOW);
  for (int g = 0; g < LIST_MAX_GAMES; g++)
    heartbeat_round(*r, g, NOW);
  return r;
}

void BM_HeartbeatWithTenThousandListed(benchmark::State &state) {
  std::unique_ptr<ListRegistry> r = full_registry();
  int game = 0;
  int64_t now = NOW;
  for (auto _ : state) {
    heartbeat_round(*r, game, now);
    game = (game + 1) % LIST_MAX_GAMES;
    now += 1; // under the rate limit of each address: its games come 16 ms apart
  }
  state.counters["listed"] = static_cast<double>(list_registry_listed(*r, now).size());
}
BENCHMARK(BM_HeartbeatWithTenThousandListed);

void BM_ServersJsonOfTenThousand(benchmark::State &state) {
  std::unique_ptr<ListRegistry> r = full_registry();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string page = list_servers_json(*r, NOW + 1000);
    bytes = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ServersJsonOfTenThousand)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
