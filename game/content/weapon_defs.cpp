// Loading the weapon definitions.
#include "content/weapon_defs.h"

#include "content/game_rules.h"

// Fills the weapon table from numbered sections, each read by `read_weapon` in two passes over key
// tables plus two separate lookups. The game rules must already be loaded, because one default
// comes from them.
WeaponDef weapon_defs[MAX_DEFINITIONS];
int weapon_count;

namespace {

using W = WeaponDef;

// The null sections make each key read from the weapon's own section. LaserSight needs a full int,
// since a colour such as 0xFF0000 does not fit in 8 bits.
const ConfigKey<W> keys[] = {
    key_int8<W>(nullptr, "AffectedByWorm", &W::AffectedByWorm, 0),
    key_int<W>(nullptr, "Ammo", &W::Ammo, 1),
    key_int<W>(nullptr, "FireDelay", &W::FireDelay, 1),
    key_int<W>(nullptr, "Spread", &W::Spread, 0),
    key_int<W>(nullptr, "NumBullets", &W::NumBullets, 1),
    key_int<W>(nullptr, "BlowAway", &W::BlowAway, 0),
    key_int<W>(nullptr, "ShowFireCone", &W::ShowFireCone, 0),
    key_int<W>(nullptr, "LaserSight", &W::LaserSight, -1),
    key_int<W>(nullptr, "LoadTime", &W::LoadTime, 0),
    key_int8<W>(nullptr, "WeaponType", &W::WeaponType, 0),
    key_int<W>(nullptr, "Sound", &W::Sound, -1),
};

const DefinitionTable<WeaponDef> table{weapon_defs, weapon_count};

void read_weapon(WeaponDef &d, const char *section) {
  config_text(section, "Name", "Unknown", d.Name, sizeof d.Name);
  read_config_keys<FlightKeys>(d, flight_keys(), section);
  read_config_keys<WeaponDef>(d, keys, section);
  // Read outside `keys` because its default is looked up at load time, whereas the table's
  // defaults are constants.
  d.ReloadSound = config_int(section, "ReloadSound", rules.DefaultReloadSound);
}

} // namespace

std::span<const ConfigKey<WeaponDef>> weapon_keys() { return keys; }

void reset_weapon_defs() { table.reset(); }

void load_weapon_defs() { table.load("WeaponCount", "Weapon.%d", "Loaded %d weapons...", read_weapon); }

const WeaponDef *weapon_def(int number) { return table.find(number); }
