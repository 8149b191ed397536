// Deaths, respawning, spawning at start points, and the match start of the world.
#pragma once

// A worm's death: ropes on it let go, the screenshot time, the message, the score, lives and
// the respawn time. `killer` is a worm slot or -1 (no owner); `weapon` a weapon number or -1.
void worm_died(int killer, int victim, int weapon);
// Frame step 5: brings dead worms back (on Change or by force) and reloads the living ones.
void respawn_worms();
// Places the worm of `slot` at the next start point, with its respawn effect.
void spawn_worm(int slot);
