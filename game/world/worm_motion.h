// Worm motion: friction and movement, the rope, the level's borders, the material test, jumps;
// then gravity on worms and flying hooks.
#pragma once

// Frame step 8: moves every present worm (dead ones only through their rope, borders and
// material test).
void move_worms();
// Frame step 9: gravity on living airborne worms, and on their flying hooks.
void apply_gravity();
