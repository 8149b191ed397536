// Loading the game rules through the configuration lookup.
#include "content/game_rules.h"

#include "core/config.h"
#include "core/config_keys.h"

#include <cstdio>

// Holds the one set of rules the program shares and fills it from the configuration.
// load_game_rules puts the rules file in front, reads the single values through the key table and
// then the rope colours by hand, since how many there are depends on another key. rules_keys hands
// out that same table, so a listing made from it names the keys that are loaded. Defaults stand
// both in the table and in GameRules, and a change to one needs the same change in the other.
GameRules rules;

// Takes the defaults from the member initialisers, not from the key table; the override file stays
// as it was.
void reset_game_rules() { rules = GameRules{}; }

namespace {

using G = GameRules;

// In the order of the rules file's documentation.
const ConfigKey<G> keys[] = {
    key_int<G>("grubo!", "BloodObject", &G::BloodObject, 0),
    key_int<G>("grubo!", "FleshObject", &G::FleshObject, 0),
    key_int<G>("grubo!", "FleshCount", &G::FleshCount, 1),
    key_int<G>("grubo!", "DirtObject", &G::DirtObject, 0),
    key_int<G>("grubo!", "DirtChance", &G::DirtChance, 100),
    key_int<G>("grubo!", "HurtFirstSound", &G::HurtFirstSound, 0),
    key_int<G>("grubo!", "HurtNumSounds", &G::HurtNumSounds, 1),
    key_int<G>("grubo!", "DeathFirstSound", &G::DeathFirstSound, 0),
    key_int<G>("grubo!", "DeathNumSounds", &G::DeathNumSounds, 1),
    key_int<G>("grubo!", "ReloadSound", &G::DefaultReloadSound, 0),
    key_int8<G>("grubo!", "AutoScreenshot", &G::AutoScreenshot, 0),
    key_int<G>("grubo!", "DeathCamDelay", &G::DeathCamDelay, 1),
    key_int<G>("grubo!", "MaxHealth", &G::MaxHealth, 100),
    key_int<G>("grubo!", "ForcedRespawn", &G::ForcedRespawn, 200),
    key_int<G>("Weapons", "FlashDimTime", &G::FlashDimTime, 15),
    key_int<G>("Physics", "AffectWeapons", &G::AffectWeapons, 1000),
    key_int<G>("Physics", "JumpForce", &G::JumpForce, 1000),
    key_int<G>("Physics", "Gravity", &G::Gravity, 40),
    key_int<G>("Physics", "AirControl", &G::AirControl, 1000),
    key_int<G>("Physics", "Friction", &G::Friction, 890),
    key_int<G>("Physics", "TerminalVelocity", &G::TerminalVelocity, 5000),
    key_int<G>("Physics", "BounceOffFloor", &G::BounceOffFloor, 330),
    key_added_int<G>("Physics", "JumpBuffer", &G::JumpBuffer, 0),
    key_added_int<G>("Physics", "JumpGrace", &G::JumpGrace, 0),
    key_int<G>("Rope", "Gravity", &G::RopeGravity, 10),
    key_int<G>("Rope", "HookImage", &G::HookImage, 0),
    key_int<G>("Rope", "Sound", &G::RopeSound, 0),
    key_int<G>("Grubo!", "TalkSound", &G::TalkSound, 0),
    key_int<G>("Rope", "PhysicsLoop", &G::RopePhysicsLoop, 1),
    key_int<G>("Rope", "InitSpeed", &G::InitSpeed, 5000),
    key_int<G>("Rope", "Dist1", &G::Dist1, 5),
    key_int<G>("Rope", "Dist2", &G::Dist2, 10),
    key_int<G>("Rope", "Force1", &G::Force1, 40),
    key_int<G>("Rope", "Force2", &G::Force2, 140),
    key_int<G>("grubo!", "RespawnObject", &G::RespawnObject, 0),
    key_int<G>("grubo!", "DigDelay", &G::DigDelay, 1),
    key_int<G>("grubo!", "DigDist", &G::DigDist, 5),
    key_int<G>("grubo!", "DigHole", &G::DigHole, 0),
};

} // namespace

// The span points into a static table, so it stays valid for the whole run.
std::span<const ConfigKey<GameRules>> rules_keys() { return keys; }

void load_game_rules() {
  // Must come before the reads below, the colours included; the file is still in front on return.
  config_set_override(RULES_FILE);
  GameRules &r = rules;
  read_config_keys<GameRules>(r, keys);
  // The rope colours: NumColors of them, each RopeColor%d, the count kept within the table.
  int colors = config_int("Rope", "NumColors", 1);
  // A count of -3 becomes 0, and one above MAX_ROPE_COLORS becomes that maximum.
  r.NumColors = colors < 0 ? 0 : (colors > MAX_ROPE_COLORS ? MAX_ROPE_COLORS : colors);
  // Runs over the whole table, not just NumColors, so loading again with 1 colour after 3 clears
  // entries 1 and 2.
  for (int n = 0; n < MAX_ROPE_COLORS; n++) {
    char name[16];
    snprintf(name, sizeof name, "RopeColor%d", n);
    // With NumColors at 2, a RopeColor2 in the file is not read.
    r.RopeColors[n] = n < r.NumColors ? config_int("Rope", name, 0) : 0;
  }
}
