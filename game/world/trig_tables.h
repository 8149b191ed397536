// Fixed direction tables: aim steps to unit vectors (x1000) and sprite directions.
#pragma once

#include <cstdint>

constexpr int TRIG_TABLE_SIZE = 34;
constexpr int AIM_FRAMES = 9;

// Aim steps: 0 straight down, AIM_LEVEL level, AIM_UP straight up, the highest a worm turns to.
constexpr int AIM_LEVEL = 16;
constexpr int AIM_UP = 32;

// Entry k is 1000 x sin(k x pi / 32) (or cos), truncated toward zero, for k 0 to 32; entry 33
// of both is 0. Hard-coded so that no peer depends on its floating-point library.
inline constexpr int32_t SineTable[TRIG_TABLE_SIZE] = {0,   98,  195, 290, 382,  471, 555, 634, 707, 773, 831, 881,
                                                       923, 956, 980, 995, 1000, 995, 980, 956, 923, 881, 831, 773,
                                                       707, 634, 555, 471, 382,  290, 195, 98,  0,   0};
inline constexpr int32_t CosineTable[TRIG_TABLE_SIZE] = {
    1000, 995,  980,  956,  923,  881,  831,  773,  707,  634,  555,  471,  382,  290,  195,  98,    0,
    -98,  -195, -290, -382, -471, -555, -634, -707, -773, -831, -881, -923, -956, -980, -995, -1000, 0};

// An aim step as an index into the tables: below 0 is 0, above the tables their last entry
// (no direction).
constexpr int aim_index(int aim) { return aim < 0 ? 0 : (aim > TRIG_TABLE_SIZE - 1 ? TRIG_TABLE_SIZE - 1 : aim); }

// Where the fire cone sprite sits, in pixels, relative to a worm facing right, per aim frame.
struct MuzzleOffset {
  int32_t dx, dy;
};
inline constexpr MuzzleOffset MuzzleOffsetTable[AIM_FRAMES] = {{0, 6},  {2, 6},  {3, 5},  {4, 5}, {4, 2},
                                                               {4, -1}, {3, -1}, {3, -2}, {0, -2}};

// The sprite direction 0..8 of an aim step 0..32.
int aim_frame(int aim);
