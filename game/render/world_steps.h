// The steps of drawing the world, each in its own file, called by draw_world_view in this order.
// Each draws every object into the view, then into the zoom window; later steps cover earlier ones.
#pragma once

// The level's background and masked foreground under the view and the zoom window. Parts of
// either window that the level does not cover are black.
void draw_level_view();
// Every thrown rope (dead worms' too) in its colour sequence, with the hook over its end.
void draw_ropes();
// Every living worm, mirrored when facing left, with its fire cone while it shows.
void draw_worms();
// Projectiles: sprites, single dots and translucent streaks.
void draw_weapon_objects();
// Particles: sprites, fading dirt, stains and dots.
void draw_particles();
// The laser dots of this frame's traces, in the view only.
void draw_laser_dots();
// Explosion animations.
void draw_explosions();
// The local worm's crosshair, in the view only, while it lives.
void draw_crosshair();

// The local worm's current weapon shows the zoom window this frame.
bool zoom_window_shown();
// The sniper overlay over the zoom window, and the window into the frame at (271, 151).
void draw_zoom_window();

// The scoreboard: every seated worm's name, kills and (in game type 0) lives.
void draw_scoreboard();
// The white flash over the view.
void draw_flash();
