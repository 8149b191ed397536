// The world state: one GameState with eight worms and three fixed pools of live objects. Every
// field is shared: peers in step hold the same bytes (what each peer sees alone is in view_state.h).
//
// Units: positions in thousandths of a pixel (y downward), velocities in thousandths of a
// pixel per physics step, times in frames (fields ending in _at or _until hold frame numbers),
// factors per mille. All world arithmetic is signed 32-bit integer with truncating division.
// References are indices: a worm slot, or a definition number; -1 means none.
// Each record's fields are also listed as data in state_fields.h: a field added here goes there.
#pragma once

#include "core/limits.h"

#include <cstdint>

constexpr int CONTROL_COUNT = 7;

// The seven control flags of a worm, in input-byte bit order.
enum Control { CTRL_JUMP, CTRL_FIRE, CTRL_CHANGE, CTRL_LEFT, CTRL_RIGHT, CTRL_UP, CTRL_DOWN };

// join_state values
constexpr int8_t JOIN_EMPTY = 0;
constexpr int8_t JOIN_JOINING = 1;
constexpr int8_t JOIN_IN_GAME = 2;

struct Worm {
  char name[NAME_BYTES];
  int32_t slot;
  int32_t health;
  int32_t kills;
  int32_t lives;
  int8_t facing; // 0 right, 1 left
  int8_t aim;    // 0 down .. 16 level .. 32 up
  int8_t walk_frame;
  int8_t join_state;
  int8_t team;
  int32_t px, py;
  int32_t hook_px, hook_py;
  int32_t x, y;
  int32_t vx, vy;
  int32_t prev_x, prev_y;
  int32_t rope_length; // pixels, 0 to 1000
  int8_t hooked_worm;  // slot held by the hook while hook_on_worm is set
  int8_t airborne;
  int8_t rope_out;
  int8_t hook_fixed;
  int8_t hook_holding;
  int8_t jump_released;
  int8_t hook_on_worm;
  int8_t walk_frame_rising;
  int8_t walk_released;
  int8_t standing;
  int8_t rope_keys_released;
  int8_t controls[CONTROL_COUNT];
  int32_t hook_x, hook_y;
  int32_t hook_vx, hook_vy;
  int32_t aim_ready_at;
  int32_t walk_step_at;
  int32_t fire_cone_until;
  int32_t dig_ready_at;
  int32_t respawn_at;
  int32_t rope_sound_at;
  int8_t weapons[WEAPON_SLOTS];
  int32_t reload_progress[WEAPON_SLOTS];
  int32_t ammo[WEAPON_SLOTS];
  int32_t ready_at[WEAPON_SLOTS];
  int8_t current_slot;

  bool operator==(const Worm &) const = default; // field by field; padding never counts
};

// A projectile of a weapon.
struct WeaponObject {
  int8_t alive;
  int8_t owner; // worm slot
  int16_t def;  // weapon number
  int32_t anim;
  int32_t x, y, vx, vy;
  int32_t prev_x, prev_y;
  int32_t px, py;
  int32_t frame_px, frame_py;
  int32_t born_at;

  bool operator==(const WeaponObject &) const = default;
};

// An instance of an object definition: shrapnel, trail, blood, flesh, dirt.
struct Particle {
  int8_t alive;
  int8_t owner;   // worm slot, -1 none
  int16_t weapon; // weapon number named in a kill message, -1 none
  int16_t def;    // object number
  int32_t anim;   // for dirt: the colour of the level pixel it came from
  int32_t x, y, vx, vy;
  int32_t prev_x, prev_y;
  int32_t px, py;
  int32_t born_at;

  bool operator==(const Particle &) const = default;
};

// An explosion animation.
struct SpecialObject {
  int8_t alive;
  int16_t def; // special number
  int32_t px, py;
  int32_t born_at;

  bool operator==(const SpecialObject &) const = default;
};

// A worm's forgiving jumps (the rules' JumpBuffer and JumpGrace), frame counts that run down to
// 0: frames a press made off the ground is still kept, and frames a worm that stopped standing
// may still jump. Both stay 0 under rules that leave the two off. They lie apart from Worm, at
// the end of the world, so every byte before them lies where it did before they existed.
struct WormJump {
  int32_t buffer_frames;
  int32_t grace_frames;

  bool operator==(const WormJump &) const = default;
};

struct GameState {
  int32_t frame_counter;
  int32_t player_count;
  Worm worms[MAX_PLAYERS];
  WeaponObject weapon_objects[MAX_WEAPON_OBJECTS];
  Particle particles[MAX_PARTICLES];
  SpecialObject special_objects[MAX_SPECIAL_OBJECTS];
  int32_t random_cursor;
  int32_t next_start_point;
  WormJump worm_jumps[MAX_PLAYERS]; // by slot

  bool operator==(const GameState &) const = default;
};

extern GameState game;

// Back to the program-start state: everything zero.
void reset_game_state();

// The slots every per-player loop visits: 0 to player_count - 1, kept within the eight worms
// whatever the count says.
inline int slots_in_use() {
  return game.player_count < 0 ? 0 : (game.player_count > MAX_PLAYERS ? MAX_PLAYERS : game.player_count);
}

// Material bits of a level pixel (0x00RRGGBB). Outside the image a pixel reads -1: all set.
enum MaterialBits : int32_t {
  MAT_OBJECT_SOLID = 0x800000, // solid for weapon objects, particles and laser sights
  MAT_HOOK_GRIP = 0x400000,    // the rope hook grips here
  MAT_DIGGABLE = 0x008000,     // holes remove it
  MAT_WORM_SOLID = 0x000080,   // solid for worms
  MAT_JUMPER = 0x000040,       // jumper under a worm's feet
  MAT_KICKER = 0x000020,       // kicker under a worm's feet
};

// Marks a slot as joining (the network seats players through this).
void player_joining(int slot);
// Empties a slot and lets go of every hook that held its worm, each with the worm's velocity.
void remove_player(int slot);
