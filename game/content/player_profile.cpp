// Loading the player profile through the configuration lookup.
#include "content/player_profile.h"

#include "core/config.h"
#include "core/config_keys.h"

#include <cstdio>

// Fills the one global profile from the configuration lookup, with the player file in front. Keys
// and team go through `keys`; the name and weapon slots are read separately.
PlayerProfile profile;

void reset_player_profile() { profile = PlayerProfile{}; }

namespace {

using P = PlayerProfile;

// These defaults equal the struct's initialisers, so a key found in no file gives the same value
// as a reset.
const ConfigKey<P> keys[] = {
    key_int8<P>("grubo!", "KeyJump", &P::KeyJump, 11),
    key_int8<P>("grubo!", "KeyFire", &P::KeyFire, 12),
    key_int8<P>("grubo!", "KeyChange", &P::KeyChange, 10),
    key_int8<P>("grubo!", "KeyLeft", &P::KeyLeft, 82),
    key_int8<P>("grubo!", "KeyRight", &P::KeyRight, 83),
    key_int8<P>("grubo!", "KeyUp", &P::KeyUp, 84),
    key_int8<P>("grubo!", "KeyDown", &P::KeyDown, 85),
    key_int8<P>("grubo!", "KeyChat", &P::KeyChat, 20),
    key_int8<P>("grubo!", "Team", &P::Team, 0),
};

} // namespace

std::span<const ConfigKey<PlayerProfile>> profile_keys() { return keys; }

void load_player_profile() {
  // Must precede the reads below; otherwise they would consult whichever override was in force
  // before.
  config_set_override(PLAYER_FILE);
  PlayerProfile &p = profile;
  config_text("grubo!", "PlayerName", "Player", p.PlayerName, sizeof p.PlayerName);
  read_config_keys<PlayerProfile>(p, keys);
  for (int n = 0; n < WEAPON_SLOTS; n++) {
    char name[16];
    snprintf(name, sizeof name, "Weapon.%d", n);
    // Only the low 8 bits are kept: 200 is stored as -56.
    p.Weapons[n] = config_int8("grubo!", name, 0);
  }
}
