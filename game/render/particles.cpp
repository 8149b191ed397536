// Particles: shrapnel and trail sprites, knocked-out dirt fading away, stains and dots.
#include "content/game_rules.h"
#include "content/images.h"
#include "content/object_defs.h"
#include "render/cells.h"
#include "render/world_steps.h"
#include "world/game_state.h"

#include <allegro.h>

namespace {

constexpr int WEAPONS_CELL = 7;
constexpr int STAIN_ALPHA = 128;
constexpr int DIRT_FADE_PER_FRAME = 2;

} // namespace

void draw_particles() {
  DrawTarget targets[2];
  int count = world_targets(targets);
  for (const Particle &p : game.particles) {
    if (!p.alive)
      continue;
    const ObjectDef *d = object_def(p.def);
    if (!d)
      continue;
    if (d->FirstFrame != -1) {
      int n = animation_frame(d->FirstFrame, p.anim, d->FrameDelay, d->NumFrames);
      for (int i = 0; i < count; i++)
        draw_frame_cell(targets[i].bitmap, weapons_image, n, WEAPONS_CELL, p.px - targets[i].origin_x - 3,
                        p.py - targets[i].origin_y - 3, p.vx < 0);
    } else if (d->Index == rules.DirtObject) {
      // Dirt keeps the colour of the pixel it came from and fades by 2 per frame; after 127
      // frames nothing is left to draw.
      int64_t alpha = 255 - DIRT_FADE_PER_FRAME * (static_cast<int64_t>(game.frame_counter) - p.born_at);
      if (alpha < 0)
        continue;
      for (int i = 0; i < count; i++)
        plot_translucent(targets[i].bitmap, p.px - targets[i].origin_x, p.py - targets[i].origin_y, p.anim,
                         alpha > 255 ? 255 : static_cast<int>(alpha));
    } else if (d->DrawOnGround) {
      for (int i = 0; i < count; i++)
        plot_translucent(targets[i].bitmap, p.px - targets[i].origin_x, p.py - targets[i].origin_y, d->BulletColor,
                         STAIN_ALPHA);
    } else {
      for (int i = 0; i < count; i++)
        putpixel(targets[i].bitmap, p.px - targets[i].origin_x, p.py - targets[i].origin_y, d->BulletColor);
    }
  }
}
