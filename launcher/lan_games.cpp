// Keeping the list of games heard on the local network.
#include "lan_games.h"

#include <algorithm>

std::string join_address_of(const std::string &sender, const std::vector<std::string> &own_addresses) {
  return std::find(own_addresses.begin(), own_addresses.end(), sender) != own_addresses.end() ? "127.0.0.1" : sender;
}

void lan_game_heard(std::vector<LanGame> &games, const std::string &address, const LanAnswer &answer, int64_t now_ms) {
  for (LanGame &g : games)
    if (g.address == address && g.answer.tcp_port == answer.tcp_port) {
      g.answer = answer;
      g.heard_ms = now_ms;
      return;
    }
  if (games.size() < LAN_GAMES_MAX)
    games.push_back({address, answer, now_ms});
}

void lan_games_expire(std::vector<LanGame> &games, int64_t now_ms) {
  games.erase(std::remove_if(games.begin(), games.end(),
                             [now_ms](const LanGame &g) { return now_ms - g.heard_ms >= LAN_GAME_TIMEOUT_MS; }),
              games.end());
}

bool lan_game_joinable(const LanGame &game) { return game.answer.joinable; }

std::string lan_game_join_address(const LanGame &game) {
  return game.answer.tcp_port == GAME_PORT ? game.address : game.address + ":" + std::to_string(game.answer.tcp_port);
}

bool lan_game_watchable(const LanGame &game) { return game.answer.watchable && game.answer.tcp_port < 65535; }

std::string lan_game_watch_address(const LanGame &game) {
  return game.address + ":" + std::to_string(game.answer.tcp_port + 1);
}
