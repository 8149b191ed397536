// Keeping the list of games heard on the local network.
#include "lan_games.h"

#include <algorithm>

// Maintains the caller's list of games: senders are first mapped to the address to join, then
// answers update or add entries, and entries gone silent are removed.
std::string join_address_of(const std::string &sender, const std::vector<std::string> &own_addresses) {
  return std::find(own_addresses.begin(), own_addresses.end(), sender) != own_addresses.end() ? "127.0.0.1" : sender;
}

namespace {

// Of the games `among` accepts, the one a newcomer may take the place of: the longest unheard that
// cannot be joined, else (for a newcomer that can be joined) the longest unheard. Null: none.
template <typename Among> LanGame *place_for(std::vector<LanGame> &games, bool newcomer_joinable, Among among) {
  LanGame *grey = nullptr, *any = nullptr;
  for (LanGame &g : games) {
    if (!among(g))
      continue;
    if (!lan_game_joinable(g) && (!grey || g.heard_ms < grey->heard_ms))
      grey = &g;
    if (!any || g.heard_ms < any->heard_ms)
      any = &g;
  }
  return grey ? grey : newcomer_joinable ? any : nullptr;
}

} // namespace

void lan_game_heard(std::vector<LanGame> &games, const std::string &address, const LanAnswer &answer, int64_t now_ms) {
  size_t of_address = 0;
  for (LanGame &g : games) {
    if (g.address != address)
      continue;
    if (g.answer.tcp_port == answer.tcp_port) {
      g.answer = answer;
      g.heard_ms = now_ms;
      return;
    }
    of_address++;
  }
  LanGame newcomer{address, answer, now_ms};
  bool joinable = lan_game_joinable(newcomer);
  LanGame *place = nullptr;
  if (of_address >= LAN_GAMES_PER_ADDRESS)
    place = place_for(games, joinable, [&](const LanGame &g) { return g.address == address; });
  else if (games.size() >= LAN_GAMES_MAX)
    place = place_for(games, joinable, [](const LanGame &) { return true; });
  else {
    games.push_back(newcomer);
    return;
  }
  if (place)
    *place = newcomer;
}

void lan_games_expire(std::vector<LanGame> &games, int64_t now_ms) {
  // A game heard at 1000 stays at 3999 and goes at 4000.
  games.erase(std::remove_if(games.begin(), games.end(),
                             [now_ms](const LanGame &g) { return now_ms - g.heard_ms >= LAN_GAME_TIMEOUT_MS; }),
              games.end());
}

bool lan_game_joinable(const LanGame &game) { return game.answer.joinable; }
