// Projectiles of weapons.
#include "content/images.h"
#include "content/weapon_defs.h"
#include "render/cells.h"
#include "render/world_steps.h"
#include "world/game_state.h"

#include <allegro.h>

namespace {

constexpr int WEAPONS_CELL = 7;
constexpr int STREAK_ALPHA = 128;

} // namespace

void draw_weapon_objects() {
  DrawTarget targets[2];
  int count = world_targets(targets);
  for (const WeaponObject &o : game.weapon_objects) {
    if (!o.alive)
      continue;
    const WeaponDef *d = weapon_def(o.def);
    if (!d)
      continue;
    if (d->FirstFrame != -1) {
      // A fixed-frame projectile (type 1) holds its frame in anim and is never mirrored.
      int n = d->WeaponType == 1 ? frame_number(d->FirstFrame, o.anim)
                                 : animation_frame(d->FirstFrame, o.anim, d->FrameDelay, d->NumFrames);
      bool mirrored = o.vx < 0 && d->WeaponType != 1;
      for (int i = 0; i < count; i++)
        draw_frame_cell(targets[i].bitmap, weapons_image, n, WEAPONS_CELL, o.px - targets[i].origin_x - 3,
                        o.py - targets[i].origin_y - 3, mirrored);
    } else if (d->WeaponType != 3) {
      for (int i = 0; i < count; i++)
        putpixel(targets[i].bitmap, o.px - targets[i].origin_x, o.py - targets[i].origin_y, d->BulletColor);
    } else {
      // A streak over the way it went this frame; one that did not move is a single pixel.
      for (int i = 0; i < count; i++) {
        const DrawTarget &t = targets[i];
        line_translucent(t.bitmap, o.frame_px - t.origin_x, o.frame_py - t.origin_y, o.px - t.origin_x,
                         o.py - t.origin_y, d->BulletColor, STREAK_ALPHA);
      }
    }
  }
}
