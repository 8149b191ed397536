// Names, teams and weapons of computer players.
#include "bots/roster.h"

#include "bots/arsenal.h"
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

// The roster's own numbers, from the seat's seed.
uint32_t next(uint32_t &x) {
  x = x * 1664525u + 1013904223u;
  return x >> 8;
}

// One of `count` weapons not yet taken, each as likely as the damage it deals in a while (a
// little for every one): the stronger weapons come more often, every weapon now and then.
int draw_weighted(const int *weapons, int count, const bool *taken, uint32_t &x) {
  constexpr int FLOOR = 10;
  int64_t total = 0;
  for (int i = 0; i < count; i++)
    total += taken[weapons[i]] ? 0 : FLOOR + weapon_rate(weapon_defs[weapons[i]]);
  if (total <= 0)
    return weapons[next(x) % static_cast<uint32_t>(count)];
  int64_t at = static_cast<int64_t>(next(x) % static_cast<uint32_t>(total));
  for (int i = 0; i < count; i++) {
    if (taken[weapons[i]])
      continue;
    at -= FLOOR + weapon_rate(weapon_defs[weapons[i]]);
    if (at < 0)
      return weapons[i];
  }
  return weapons[count - 1];
}

} // namespace

ComputerPlayer choose_computer_player(int slot, uint32_t seed) {
  ComputerPlayer p = {};
  uint32_t x = seed ? seed : 1;
  // A name drawn from those of the list nobody seated has.
  int free_names[NAME_COUNT];
  int free_count = 0;
  for (int n = 0; n < NAME_COUNT; n++)
    if (!name_taken(NAMES[n]))
      free_names[free_count++] = n;
  if (free_count > 0)
    snprintf(p.name, sizeof p.name, "%s", NAMES[free_names[next(x) % static_cast<uint32_t>(free_count)]]);
  else
    snprintf(p.name, sizeof p.name, "Computer %d", slot + 1);
  p.team = settings.Teamplay != 0 ? even_team() : free_look(seed);

  // The weapons that fire, by role; one of each role there is, drawn, then the other slots drawn
  // from the rest (the first slot, the one in hand at the start, holds the first role drawn).
  int by_role[ROLE_COUNT][MAX_DEFINITIONS];
  int role_count[ROLE_COUNT] = {};
  int all[MAX_DEFINITIONS];
  int all_count = 0;
  for (int i = 0; i < weapon_count && i < MAX_DEFINITIONS; i++) {
    if (!weapon_fires(weapon_defs[i]))
      continue;
    int r = weapon_role(weapon_defs[i]);
    by_role[r][role_count[r]++] = i;
    all[all_count++] = i;
  }
  bool taken[MAX_DEFINITIONS] = {};
  int k = 0;
  for (int r = 0; r < ROLE_COUNT && k < WEAPON_SLOTS; r++) {
    if (role_count[r] == 0)
      continue;
    int chosen = draw_weighted(by_role[r], role_count[r], taken, x);
    taken[chosen] = true;
    p.weapons[k++] = static_cast<int8_t>(chosen);
  }
  int left = 0;
  for (int i = 0; i < all_count; i++)
    left += taken[all[i]] ? 0 : 1;
  for (; k < WEAPON_SLOTS; k++) {
    if (all_count == 0) {
      p.weapons[k] = 0;
      continue;
    }
    if (left == 0) { // fewer weapons than slots: they repeat
      p.weapons[k] = static_cast<int8_t>(all[next(x) % static_cast<uint32_t>(all_count)]);
      continue;
    }
    int chosen = draw_weighted(all, all_count, taken, x);
    taken[chosen] = true;
    p.weapons[k] = static_cast<int8_t>(chosen);
    left--;
  }
  return p;
}

uint32_t computer_player_seed(int slot, uint32_t variation) {
  return 0x5EED0000u + static_cast<uint32_t>(slot) * 2654435761u + variation * 40503u;
}

int computer_player_name_count() { return NAME_COUNT; }

const char *computer_player_name(int index) { return index >= 0 && index < NAME_COUNT ? NAMES[index] : ""; }
