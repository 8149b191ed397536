// Seating computer players and running them.
#include "app/computer_players.h"

#include "bots/bot.h"
#include "bots/roster.h"
#include "core/clock.h"
#include "core/session.h"
#include "core/settings.h"
#include "net/net_io.h"
#include "net/server.h"
#include "net/sockets.h"
#include "world/game_state.h"

#include <cstdio>

// Fills a server's free slots with computer players and answers for them afterwards. Seating is
// only hooked here and happens when the network side calls seat_computer_players; from then on
// computer_player_input gives each seat's byte.
void computer_players_start() {
  bots_reset();
  if (is_server)
    net_set_start_hook(seat_computer_players);
}

void seat_computer_players() {
  bots_reset();
  // Each match draws its computer players afresh (names, weapons, their own numbers): from the
  // clock, which only the seating reads; their thinking then follows from the world alone, and
  // what they are travels to every peer as any player's join does.
  uint32_t match = static_cast<uint32_t>(monotonic_ns() / 1000);
  int seated = 0;
  for (int slot = MAX_PLAYERS - 1; slot >= 0 && seated < settings.Bots; slot--) {
    if (SlotTable[slot] != SLOT_NONE || game.worms[slot].join_state != JOIN_EMPTY)
      continue;
    uint32_t seed = computer_player_seed(slot, match);
    ComputerPlayer p = choose_computer_player(slot, seed);
    if (server_seat_computer_player(slot, p.team, p.name, p.weapons) != 0)
      continue;
    bot_seat(slot, settings.BotSkill, seed);
    seated++;
  }
}

int computer_player_input(int slot) { return bot_think(slot); }

const char *computer_players_notice() { return is_server ? computer_players_line(settings.Bots) : ""; }

const char *computer_players_line(int count) {
  static char text[64];
  if (count <= 0)
    return "";
  snprintf(text, sizeof text, "%d computer player%s will join", count, count == 1 ? "" : "s");
  return text;
}
