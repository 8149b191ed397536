// The weapon balance measurement: each weapon fired by a real worm through the real world at a
// target worm on a flat level, with the damage read from the worms' health.
//
// Both worms are pinned where they stand (put back, at rest, before every frame), so the target
// takes every hit a weapon can land on it and a push never carries it out of reach: the figures
// are what a weapon does to a worm that stands still, the best case for the shooter. The shooter
// holds the fire bit of its input byte; the world reads it as in play (on odd frames). Both worms
// have so much health that nobody dies; damage is the health they lost.
#pragma once

#include <cstdint>
#include <string>

namespace balance {

constexpr int FPS = 40;
constexpr int RANGES[3] = {50, 150, 250};
constexpr int RANGE_COUNT = 3;
constexpr int LOWEST_AIM = 16;  // level
constexpr int HIGHEST_AIM = 30; // a steep lob; 32 is straight up
constexpr int SUSTAIN_FRAMES = 20 * FPS;
constexpr int SETTLE_LIMIT = 10 * FPS; // after the last shot, at most, for what is still flying
constexpr int POINT_BLANK = 10;        // the wall or the target this far ahead, for self-damage
constexpr int32_t PLENTY = 1000000;    // health that no measurement uses up

// The flat level: air over a dirt floor, wide enough that what misses at 250 px flies on for
// another 500 before it meets the edge.
constexpr int LEVEL_W = 1000, LEVEL_H = 400, GROUND_Y = 340, SHOOTER_X = 150;

struct Scene {
  int distance = 50;           // target this many pixels to the right of the shooter
  int aim = LOWEST_AIM;        // the shooter's aim, held throughout
  bool wall = false;           // a rock wall POINT_BLANK pixels ahead (the target stands beyond it)
  bool one_magazine = true;    // let go once the magazine is empty (or after 2 x SUSTAIN_FRAMES)
  int frames = SUSTAIN_FRAMES; // holding the trigger (sustained fire)
};

struct Outcome {
  int target_damage = 0;
  int shooter_damage = 0;
  int shots = 0;
  int kill_frame = -1; // first frame (from the first trigger frame) the target had lost MaxHealth
};

struct WeaponFigures {
  int number = 0;
  std::string name;
  int ammo = 0, fire_delay = 0, load_time = 0;
  int magazine[RANGE_COUNT] = {}; // damage one magazine does at each range, at its best aim
  int best_aim[RANGE_COUNT] = {};
  int sustained[RANGE_COUNT] = {}; // damage over SUSTAIN_FRAMES of held fire, at the best aim
  int kill_frames = -1;            // quickest kill over the ranges, -1 none within SUSTAIN_FRAMES
  int self_wall = 0;               // the shooter's loss from one magazine at a wall ahead
  int self_adjacent = 0;           // ... with the target POINT_BLANK pixels ahead
  // Damage a second, in tenths, at the best range.
  int dps_tenths() const;
};

// One measurement: a clean world, the two worms settled on the floor, then the trigger.
Outcome run_scene(int weapon, const Scene &s);
// The figures of weapon `weapon`: its magazine at each range at its best aim, sustained fire,
// the quickest kill and what it does to its shooter. The content must be loaded.
WeaponFigures measure_weapon(int weapon);
// The figures as a Markdown table: its header, and one weapon's row.
std::string table_header();
std::string table_row(const WeaponFigures &f);

} // namespace balance
