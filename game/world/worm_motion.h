// Worm motion: friction and movement, the rope, the level's borders, the material test, jumps;
// then gravity on worms and flying hooks.
#pragma once

#include <cstdint>

struct Worm;

// The worm's collision box, in pixel rows and columns from its point (px, py): the side probes
// are the columns px - 1 and px + 1 over rows WORM_SIDE_TOP .. WORM_SIDE_BOTTOM, the head probe
// row WORM_HEAD_ROW and the feet probe row WORM_FEET_ROW, both over px - 1 .. px + 1.
constexpr int WORM_HEAD_ROW = 1;
constexpr int WORM_SIDE_TOP = 2;
constexpr int WORM_SIDE_BOTTOM = 8;
constexpr int WORM_FEET_ROW = 9;
// The middle of its body: where others see it and aim.
constexpr int WORM_MIDDLE_ROW = (WORM_SIDE_TOP + WORM_SIDE_BOTTOM) / 2;
// The level's borders keep a worm's point this many pixels inside the left and right edges,
// and this many above the bottom edge.
constexpr int WORM_BORDER_SIDE = 4;
constexpr int WORM_BORDER_BOTTOM = 10;
// A ceiling hands back this per mille of the speed, downward.
constexpr int32_t CEILING_BOUNCE = -330;

// Two parts of a worm's motion, for one worm: the level's borders (on x and y), and the worm
// against the material image at its pixel (climbing one-pixel steps, pads under the feet, walls,
// floor and ceiling, and whether it stands). Both read only the level and the rules and change
// only `w`, so a computer player can try a move on a worm of its own.
void worm_borders(Worm &w);
void worm_material_test(Worm &w);
// Likewise: a grounded worm's friction and the move by its speed; gravity on an airborne worm and
// on its flying hook.
void worm_friction_and_move(Worm &w);
void worm_gravity(Worm &w);

// Frame step 8: moves every present worm (dead ones only through their rope, borders and
// material test).
void move_worms();
// Frame step 9: gravity on living airborne worms, and on their flying hooks.
void apply_gravity();
