// The zoom window: shown for weapons with a laser sight or a guided projectile, under the
// sniper overlay, over the right end of the log strip.
#include "content/images.h"
#include "content/weapon_defs.h"
#include "render/world_steps.h"
#include "screen/buffers.h"
#include "world/game_state.h"
#include "world/view_state.h"

#include <allegro.h>

namespace {

constexpr int ZOOM_SCREEN_X = 271;
constexpr int ZOOM_SCREEN_Y = 151;
constexpr int NO_LASER = -1;
constexpr int ZOOM_ON_PROJECTILE = -3;

} // namespace

bool zoom_window_shown() {
  int local = local_slot_index();
  const Worm &w = game.worms[local];
  if (w.current_slot < 0 || w.current_slot >= WEAPON_SLOTS)
    return false;
  const WeaponDef *d = weapon_def(w.weapons[w.current_slot]);
  if (!d || d->LaserSight == NO_LASER)
    return false;
  return d->LaserSight != ZOOM_ON_PROJECTILE || view.worms[local].zoom_on_object;
}

void draw_zoom_window() {
  if (!back_buffer || !zoom_buffer)
    return;
  if (sniper_image) {
    // Each overlay pixel is mixed by its own alpha.
    set_alpha_blender();
    draw_trans_sprite(zoom_buffer, sniper_image, 0, 0);
    solid_mode();
  }
  blit(zoom_buffer, back_buffer, 0, 0, ZOOM_SCREEN_X, ZOOM_SCREEN_Y, ZOOM_SIZE, ZOOM_SIZE);
}
