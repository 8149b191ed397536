// Computer players: each one decides its input byte at an exchange from the world as it stands
// after the last frame. They read the world, the level and the content and write nothing of them,
// and take no draw from the world's random table, so every peer's world stays the same whoever
// thinks; their input travels in the InputFrame like anyone's.
#pragma once

#include "core/limits.h"

#include <cstdint>

constexpr int BOT_SKILL_EASY = 0;
constexpr int BOT_SKILL_NORMAL = 1;
constexpr int BOT_SKILL_HARD = 2;

// What one computer player remembers between exchanges (never part of the world).
struct BotMind {
  bool active;
  int skill;
  uint32_t random;            // its own stream of numbers (aim error, wandering), seeded per slot
  int target;                 // the worm it is after, -1 none
  int32_t decide_at;          // frame of its next fresh look at the world (its reaction time)
  int aim_goal;               // the aim step it turns to, 0 down .. 16 level .. 32 up
  int aim_error;              // steps added to the goal at the last look
  int walk_dir;               // -1 left, 1 right: where it goes when it goes
  int face_dir;               // -1 left, 1 right: where its target is, the way it aims
  int32_t anchor_x, anchor_y; // pixels where it last stood still...
  int32_t anchor_at;          // ...since this frame
  int escape;                 // how hard it is trying to get unstuck, 0 to 4
  int32_t rope_until;         // frame until which it climbs its rope
  int rope_aim;               // the aim it throws its rope at when stuck, 0 until chosen
  int32_t detour_until;       // frame until which it keeps walk_dir whatever its target
  int32_t vertical_at;        // frame from which it may try again to climb towards a target
  int last_input;             // the byte it sent at the last exchange
};

// Every slot back to "no computer player".
void bots_reset();
// Makes `slot` a computer player of `skill` (clamped to 0..2); `seed` starts its own numbers.
void bot_seat(int slot, int skill, uint32_t seed);
void bot_leave(int slot);
bool bot_in_slot(int slot);
int bot_skill(int slot);
const BotMind &bot_mind(int slot);

// The input byte of the computer player in `slot` for this exchange, 0 when there is none.
int bot_think(int slot);
