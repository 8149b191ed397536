// Small worlds for the simulation tests: a level drawn as rows of text, and a clean world.
#pragma once

#include "fixtures.h"

#include <initializer_list>

// Level legend, one character per pixel (material bits in brackets; level image colour):
//   '.' air (none; see-through 0xFF00FF)       '#' rock (object-solid, grip, worm-solid; grey)
//   'd' dirt (rock's bits + diggable; brown)     'i' ice (object-solid, diggable, worm-solid; pale blue)
//   'j' jumper pad (object-solid, worm-solid, jumper)  'k' kicker pad (object-solid, worm-solid, kicker)
//   'f' force field (worm-solid only; see-through)     'S' air holding the next start point
// The background is black. Rows must be of equal length. Replaces any loaded level; Width and
// Height are set, JumperForce and KickerForce are 1000 (as a level.cfg without them).
void make_level(std::initializer_list<const char *> rows);
// A w x h level of air with solid rock rows from `ground_y` down (none when ground_y >= h).
void make_open_level(int w, int h, int ground_y);

// The colours the legend paints into the level image.
constexpr int LEVEL_ROCK = 0x808080;
constexpr int LEVEL_DIRT = 0x804000;
constexpr int LEVEL_ICE = 0xC0E0FF;
constexpr int LEVEL_PAD = 0x00C000;
constexpr int SEE_THROUGH = 0xFF00FF;

// A scratch directory and a clean program state (ScratchDir), with the default rules and
// settings in force and no level; each test builds what it needs.
class WorldTest : public ScratchDir {};
