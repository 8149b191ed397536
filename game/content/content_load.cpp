// Loading the rules, the profile and the definitions in the game's order.
#include "content/content_load.h"

#include "content/game_rules.h"
#include "content/object_defs.h"
#include "content/player_profile.h"
#include "content/special_defs.h"
#include "content/weapon_defs.h"

void load_content() {
  load_game_rules();
  // The definitions are read while the player file is in front, so a player file may change a
  // weapon: the profile comes first.
  load_player_profile();
  load_weapon_defs();
  load_object_defs();
  load_special_defs();
}
