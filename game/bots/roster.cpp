// Names, teams and weapons of computer players.
#include "bots/roster.h"

#include "content/weapon_defs.h"
#include "core/settings.h"
#include "world/game_state.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int LOOKS = 20; // rows of the worm image

// Our own names: none is a person's.
constexpr const char *NAMES[] = {"Gravel", "Sprocket", "Tinderbox", "Bramble", "Widget", "Cinder", "Pebble", "Nettle",
                                 "Rivet",  "Thistle",  "Marrow",    "Quill",   "Turnip", "Flint",  "Bobbin", "Ember"};
constexpr int NAME_COUNT = static_cast<int>(sizeof NAMES / sizeof NAMES[0]);

bool seated(int slot) { return game.worms[slot].join_state != JOIN_EMPTY; }

bool name_taken(const char *name) {
  for (int i = 0; i < MAX_PLAYERS; i++)
    if (seated(i) && strncmp(game.worms[i].name, name, NAME_BYTES) == 0)
      return true;
  return false;
}

int count_in_team(int team) {
  int n = 0;
  for (int i = 0; i < MAX_PLAYERS; i++)
    n += seated(i) && game.worms[i].team == team ? 1 : 0;
  return n;
}

int even_team() {
  int best = -1, best_count = 0, teams = 0;
  for (int t = 0; t < LOOKS; t++) {
    int n = count_in_team(t);
    if (n == 0)
      continue;
    teams++;
    if (best < 0 || n < best_count) {
      best = t;
      best_count = n;
    }
  }
  if (teams >= 2)
    return best;
  // Nobody, or one team only: the first team nobody is in opens the other side.
  for (int t = 0; t < LOOKS; t++)
    if (count_in_team(t) == 0)
      return t;
  return 0;
}

int free_look(uint32_t seed) {
  for (int n = 0; n < LOOKS; n++) {
    int t = static_cast<int>((seed + static_cast<uint32_t>(n)) % LOOKS);
    if (count_in_team(t) == 0)
      return t;
  }
  return static_cast<int>(seed % LOOKS);
}

} // namespace

ComputerPlayer choose_computer_player(int slot, uint32_t seed) {
  ComputerPlayer p = {};
  int pick = -1;
  for (int n = 0; n < NAME_COUNT && pick < 0; n++)
    if (!name_taken(NAMES[n]))
      pick = n;
  if (pick >= 0)
    snprintf(p.name, sizeof p.name, "%s", NAMES[pick]);
  else
    snprintf(p.name, sizeof p.name, "Computer %d", slot + 1);
  p.team = settings.Teamplay != 0 ? even_team() : free_look(seed);

  // The weapons that fire, in number order, then a few picked from them without repeats.
  int fires[MAX_DEFINITIONS];
  int count = 0;
  for (int i = 0; i < weapon_count && i < MAX_DEFINITIONS; i++)
    if (weapon_defs[i].NumBullets > 0)
      fires[count++] = i;
  uint32_t x = seed ? seed : 1;
  for (int k = 0; k < WEAPON_SLOTS; k++) {
    if (count == 0) {
      p.weapons[k] = 0;
      continue;
    }
    x = x * 1664525u + 1013904223u;
    int left = count > k ? count - k : count;
    int at = static_cast<int>((x >> 8) % static_cast<uint32_t>(left));
    if (count > k) {
      // Take the one at `at` among those not taken yet, moving it out of the way.
      int chosen = fires[k + at];
      fires[k + at] = fires[k];
      fires[k] = chosen;
      p.weapons[k] = static_cast<int8_t>(chosen);
    } else {
      p.weapons[k] = static_cast<int8_t>(fires[at]);
    }
  }
  return p;
}

uint32_t computer_player_seed(int slot, uint32_t variation) {
  return 0x5EED0000u + static_cast<uint32_t>(slot) * 2654435761u + variation * 40503u;
}

int computer_player_name_count() { return NAME_COUNT; }

const char *computer_player_name(int index) { return index >= 0 && index < NAME_COUNT ? NAMES[index] : ""; }
