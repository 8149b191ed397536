// Computer players: each one decides its input byte at an exchange from the world as it stands
// after the last frame. They read the world, the level and the content and write nothing of them,
// and take no draw from the world's random table, so every peer's world stays the same whoever
// thinks; their input travels in the InputFrame like anyone's.
//
// Each one heads along the quickest way of the level's map (nav_graph.h) for the enemy it sees,
// else for where it last saw or heard of one, else for the start points in turn; it fights with
// the weapon that fits the range and the cover, keeps moving while it reloads and backs off when
// hurt. The skills differ in how fast they react, how well they aim, how much they use the rope
// and how well they know where the others are.
#pragma once

#include "bots/path_follow.h"
#include "bots/path_search.h"
#include "core/limits.h"

#include <cstdint>

constexpr int BOT_SKILL_EASY = 0;
constexpr int BOT_SKILL_NORMAL = 1;
constexpr int BOT_SKILL_HARD = 2;

constexpr int BOT_AVOIDED = 8; // moves a computer player remembers failing

// What one computer player remembers between exchanges (never part of the world).
struct BotMind {
  bool active;
  int skill;
  uint32_t random;            // its own stream of numbers (aim error, wandering), seeded per seat
  int target;                 // the enemy in sight it fights, -1 none
  int32_t decide_at;          // frame of its next fresh look at the world (its reaction time)
  int aim_goal;               // the aim step it turns to, 0 down .. 16 level .. 32 up
  int aim_error;              // steps added to the goal at the last look
  int weapon;                 // the weapon slot it wants in hand...
  int32_t weapon_at;          // ...chosen at this frame
  int lob_target;             // the enemy behind cover it lobs at, -1 none
  int32_t fired_at;           // while it fights: the frame it last fired
  int32_t reposition_until;   // frame until which it moves rather than fights
  int walk_dir;               // -1 left, 1 right: where it goes when it steers by what it sees
  int face_dir;               // -1 left, 1 right: where its target is, the way it aims
  int32_t anchor_x, anchor_y; // pixels where it last stood still...
  int32_t anchor_at;          // ...since this frame (its tries start again from here)
  int32_t boxed_since;        // the frame it came into the box it is in
  int escape;                 // how hard it is trying to get unstuck, 0 to 4
  int32_t rope_until;         // frame until which it climbs a rope thrown to get unstuck
  int rope_aim;               // the aim it throws that rope at, 0 until chosen
  int32_t detour_until;       // frame until which it keeps walk_dir whatever its target
  int last_input;             // the byte it sent at the last exchange

  // Where it last saw (or heard of) each player, and when; -1: never.
  int32_t seen_x[MAX_PLAYERS], seen_y[MAX_PLAYERS], seen_at[MAX_PLAYERS];
  int32_t heard_at; // the frame of its last fresh idea of where everyone is
  int next_start;   // the start point it heads for when it knows of nobody
  int32_t retreat_until;
  int32_t wander_until; // stuck, it heads for a start point elsewhere until then
  int last_health;      // its health at the last exchange...
  int32_t hurt_until;   // ...and until when it looks for whoever hurt it
  int32_t hop_at;       // the frame it may next hop aside while it fights

  // The way it follows, and the search for the next one.
  int goal_x, goal_y; // where the way is to end, pixels
  bool has_path, searching;
  int32_t planned_at;
  Path path;
  Following follow;
  int32_t avoid_from[BOT_AVOIDED], avoid_to[BOT_AVOIDED], avoid_until[BOT_AVOIDED];
};

// Every slot back to "no computer player", and the map of the level forgotten.
void bots_reset();
// Makes `slot` a computer player of `skill` (clamped to 0..2); `seed` starts its own numbers.
void bot_seat(int slot, int skill, uint32_t seed);
void bot_leave(int slot);
bool bot_in_slot(int slot);
int bot_skill(int slot);
const BotMind &bot_mind(int slot);

// The input byte of the computer player in `slot` for this exchange, 0 when there is none. The
// first call of an exchange also brings the map up to date (building it at a match's first).
int bot_think(int slot);
