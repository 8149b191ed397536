// Loading the player profile through the configuration lookup.
#include "content/player_profile.h"

#include "core/config.h"

#include <cstdio>

PlayerProfile profile;

void reset_player_profile() { profile = PlayerProfile{}; }

void load_player_profile() {
  config_set_override("Player.cfg");
  PlayerProfile &p = profile;
  config_text("grubo!", "PlayerName", "Player", p.PlayerName, sizeof p.PlayerName);
  p.KeyJump = config_int8("grubo!", "KeyJump", 11);
  p.KeyFire = config_int8("grubo!", "KeyFire", 12);
  p.KeyChange = config_int8("grubo!", "KeyChange", 10);
  p.KeyLeft = config_int8("grubo!", "KeyLeft", 82);
  p.KeyRight = config_int8("grubo!", "KeyRight", 83);
  p.KeyUp = config_int8("grubo!", "KeyUp", 84);
  p.KeyDown = config_int8("grubo!", "KeyDown", 85);
  p.KeyChat = config_int8("grubo!", "KeyChat", 20);
  p.Team = config_int8("grubo!", "Team", 0);
  for (int n = 0; n < WEAPON_SLOTS; n++) {
    char name[16];
    snprintf(name, sizeof name, "Weapon.%d", n);
    p.Weapons[n] = config_int8("grubo!", name, 0);
  }
}
