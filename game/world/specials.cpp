// Special objects (explosions), holes, damage and digging.
#include "world/specials.h"

#include "content/game_rules.h"
#include "content/images.h"
#include "content/object_defs.h"
#include "content/special_defs.h"
#include "core/limits.h"
#include "core/settings.h"
#include "world/arith.h"
#include "world/deaths.h"
#include "world/game_state.h"
#include "world/level_changes.h"
#include "world/material.h"
#include "world/objects.h"
#include "world/pools.h"
#include "world/random_table.h"
#include "world/sound_requests.h"
#include "world/trig_tables.h"
#include "world/view_state.h"

#include <algorithm>

namespace {

constexpr int32_t SEE_THROUGH = 0xFF00FF;

// One sound of a group of `count` starting at `first`: first + (d mod count) with d = |draw|.
// The remainder truncates, so a negative count picks among first .. first + |count| - 1 as a
// positive one does. A count of 0 plays nothing, but the draw is still taken, so the number of
// draws never depends on the content's count.
void play_one_of(int first, int count) {
  int32_t d = abs32(random_draw());
  if (count != 0)
    world_sound(add32(first, rem32(d, count)));
}

// An explosion flashes or shakes this peer's view only while its own worm is in the game, alive,
// and sees the point.
bool local_view_sees(int px, int py) {
  int local = local_slot_index();
  const Worm &l = game.worms[local];
  if (l.join_state == JOIN_EMPTY || l.health <= 0)
    return false;
  int32_t dx = sub32(px, view.worms[local].camera_x);
  int32_t dy = sub32(py, view.worms[local].camera_y);
  return dx >= 0 && dx < VIEW_W && dy >= 0 && dy < VIEW_H;
}

void extend(int32_t &until, int32_t time) {
  int32_t t = add32(game.frame_counter, time);
  if (t > until)
    until = t;
}

} // namespace

int32_t blend_half_trans(int32_t colour, int32_t pixel) {
  // Red and blue move in one word, green alone, each by (colour - pixel) x 128 / 256 from the
  // pixel (the blender counts alpha 127 one up). Unsigned: a borrow wraps as the blender's does,
  // and whatever reaches above bit 23 is masked away.
  uint32_t src = static_cast<uint32_t>(colour);
  uint32_t dst = static_cast<uint32_t>(pixel);
  constexpr uint32_t n = 128;
  uint32_t rb = ((src & 0xFF00FFu) - (dst & 0xFF00FFu)) * n / 256 + dst;
  uint32_t g = ((src & 0xFF00u) - (dst & 0xFF00u)) * n / 256 + (dst & 0xFF00u);
  return static_cast<int32_t>((rb & 0xFF00FFu) | (g & 0xFF00u));
}

void paint_level_half(int x, int y, int32_t colour) {
  BITMAP *img = level.image;
  if (!img || x < 0 || y < 0 || x >= img->w || y >= img->h)
    return;
  note_level_change(x, y, 1, 1);
  set_image_pixel(img, x, y, blend_half_trans(colour, image_pixel(img, x, y)));
}

int spawn_special_object(int owner, int px, int py, int def, int weapon) {
  const SpecialDef *s = special_def(def);
  if (!s)
    return -1;
  int slot = find_special_object_slot();
  SpecialObject &o = game.special_objects[slot];
  o.alive = 1;
  o.def = static_cast<int16_t>(def);
  o.px = px;
  o.py = py;
  o.born_at = game.frame_counter;

  if (s->FirstSound != -1)
    play_one_of(s->FirstSound, s->NumSounds);

  // View-only decisions: they differ between peers and never feed the world.
  if ((s->FlashTime != 0 || s->ShakeTime != 0) && local_view_sees(px, py)) {
    if (s->FlashTime != 0)
      extend(view.flash_until, s->FlashTime);
    if (s->ShakeTime != 0)
      extend(view.shake_until, s->ShakeTime);
  }

  int players = slots_in_use();
  for (int j = 0; j < players; j++) {
    Worm &w = game.worms[j];
    if (w.join_state == JOIN_EMPTY || w.health <= 0)
      continue;
    int32_t dx = sub32(w.px, px);
    int32_t dy = sub32(w.py, sub32(py, 4));
    int32_t m = add32(abs32(dx), abs32(dy));
    if (m > s->DetectDist)
      continue;
    if (m == 0)
      m = 1;
    int32_t bx = div32(mul32(dx, s->BlowOnHit), m);
    int32_t by = div32(mul32(dy, s->BlowOnHit), m);
    damage(owner, j, s->Damage, bx, by, weapon);
    // Away from the explosion; the vertical part lifts only an airborne worm but always pulls up.
    w.vx = add32(w.vx, bx);
    if (w.airborne || by < 0)
      w.vy = add32(w.vy, by);
  }

  if (s->Hole != -1)
    cut_hole(s->Hole, px, py);
  return slot;
}

void expire_special_objects() {
  for (int i = 0; i < MAX_SPECIAL_OBJECTS; i++) {
    const SpecialObject &o = game.special_objects[i];
    if (!o.alive)
      continue;
    const SpecialDef *s = special_def(o.def);
    int32_t life = s ? mul32(s->NumFrames, s->FrameDelay) : 0;
    if (add32(o.born_at, life) <= game.frame_counter)
      free_special_object(i);
  }
}

namespace {

// The dirt a dug pixel at level point (x, y) may throw up, in the colour `was` it had; false when
// none was created.
bool spawn_dirt(int x, int y, int32_t was) {
  int p = spawn_particle_burst(-1, x * 1000, y * 1000, 0, 0, rules.DirtObject, -1, 1);
  if (p < 0)
    return false;
  game.particles[p].anim = was; // the dirt flies in the colour it was knocked out of
  return true;
}

bool direct_32(const BITMAP *b) {
  return b && bitmap_color_depth(const_cast<BITMAP *>(b)) == 32 && is_memory_bitmap(const_cast<BITMAP *>(b));
}

// Whether the square from (x0, y0) lies inside the level and both its images, which are 32-bit
// memory bitmaps: then their rows are reached directly, with no test per pixel.
bool square_inside(int64_t x0, int64_t y0) {
  const BITMAP *m = level.material, *img = level.image;
  if (!direct_32(m) || !direct_32(img) || x0 < 0 || y0 < 0)
    return false;
  const int64_t w = std::min({m->w, img->w, level.Width}), h = std::min({m->h, img->h, level.Height});
  return x0 + HOLE_SIZE <= w && y0 + HOLE_SIZE <= h;
}

// The square wholly inside (square_inside): its rows reached directly. The cursor and the dirt
// chance are held in locals, which the pixel stores cannot alias, and handed over around a burst.
void cut_inside(const StampPixels &s, int x0, int y0) {
  uint32_t *material[HOLE_SIZE], *image[HOLE_SIZE];
  for (int j = 0; j < HOLE_SIZE; j++) {
    material[j] = reinterpret_cast<uint32_t *>(level.material->line[y0 + j]) + x0;
    image[j] = reinterpret_cast<uint32_t *>(level.image->line[y0 + j]) + x0;
    // A busy frame cuts its holes all over the level: all rows are asked for at once rather than
    // waited for one by one.
    __builtin_prefetch(material[j]);
    __builtin_prefetch(material[j] + HOLE_SIZE - 1);
    __builtin_prefetch(image[j], 1);
    __builtin_prefetch(image[j] + HOLE_SIZE - 1, 1);
  }
  const int32_t chance = rules.DirtChance;
  const bool dirt_exists = object_def(rules.DirtObject) != nullptr;
  // Once the particles are full they stay so for the rest of the cut (nothing frees one), and a
  // burst then only takes its draws.
  bool particles_full = find_particle_slot() < 0;
  int32_t cursor = game.random_cursor;
  for (int k = 0; k < s.digs; k++) {
    const StampPixel p = s.pixels[k];
    uint32_t &m = material[p.y][p.x];
    if (!(m & MAT_DIGGABLE))
      continue;
    uint32_t &img = image[p.y][p.x];
    m = 0;
    cursor = next_random_cursor(cursor);
    const bool dirt = dirt_exists && abs32(RandomTable[static_cast<std::size_t>(cursor)]) < chance;
    // The image pixel is read only for dirt that will fly: most dug pixels throw none, and a
    // store alone lets the loop go on while the image's row comes from memory.
    if (!dirt || particles_full) {
      img = SEE_THROUGH;
      if (dirt) // a burst into a full pool only takes its draws
        for (int d = 0; d < DRAWS_PER_BURST_PARTICLE; d++)
          cursor = next_random_cursor(cursor);
      continue;
    }
    const int32_t was = static_cast<int32_t>(img);
    img = SEE_THROUGH; // before the dirt's burst, which never reads the images
    game.random_cursor = cursor;
    particles_full = !spawn_dirt(x0 + p.x, y0 + p.y, was);
    cursor = game.random_cursor;
  }
  game.random_cursor = cursor;
  for (int k = s.digs; k < s.count; k++) {
    const StampPixel p = s.pixels[k];
    const uint32_t img = image[p.y][p.x];
    if ((material[p.y][p.x] & MAT_DIGGABLE) && static_cast<int32_t>(img) != SEE_THROUGH)
      image[p.y][p.x] = static_cast<uint32_t>(blend_half_trans(p.colour, static_cast<int32_t>(img))); // scorch
  }
}

} // namespace

void cut_hole(int stamp, int cx, int cy) {
  const StampPixels *s = hole_stamp_pixels(stamp);
  if (!s)
    return;
  note_level_change(cx - 8, cy - 8, HOLE_SIZE, HOLE_SIZE);
  // Only the stamp's acting pixels, in the order the whole square would be visited: the magenta
  // ones change nothing and take no draw.
  const int x0 = cx - HOLE_SIZE / 2, y0 = cy - HOLE_SIZE / 2;
  if (square_inside(x0, y0)) {
    cut_inside(*s, x0, y0);
    return;
  }
  // At or beyond an edge, each pixel by the image rules.
  for (int k = 0; k < s->count; k++) {
    const StampPixel &p = s->pixels[k];
    const int x = x0 + p.x, y = y0 + p.y;
    // Outside the level the material reads as diggable, so the draw below is still taken there.
    if (!(image_pixel(level.material, x, y) & MAT_DIGGABLE))
      continue;
    if (p.colour == HOLE_DIG) {
      set_image_pixel(level.material, x, y, 0);
      int32_t was = image_pixel(level.image, x, y);
      // The draw is taken even outside the level, where no dirt flies.
      int32_t d = abs32(random_draw());
      if (d < rules.DirtChance && x >= 0 && x < level.Width && y >= 0 && y < level.Height)
        spawn_dirt(x, y, was);
      set_image_pixel(level.image, x, y, SEE_THROUGH);
    } else {
      // Scorch; outside the image nothing is written.
      int32_t under = image_pixel(level.image, x, y);
      if (under != SEE_THROUGH)
        set_image_pixel(level.image, x, y, blend_half_trans(p.colour, under));
    }
  }
}

void damage(int attacker, int victim, int amount, int blood_vx, int blood_vy, int weapon) {
  if (victim < 0 || victim >= MAX_PLAYERS)
    return;
  Worm &w = game.worms[victim];
  int32_t a = amount;
  // Damage with no owner cannot be a team mate's.
  if (settings.Teamplay != 0 && attacker >= 0 && attacker < MAX_PLAYERS && attacker != victim &&
      game.worms[attacker].team == w.team)
    a = permille(amount, settings.FriendlyFire);
  if (a <= 0 || w.health <= 0)
    return;
  w.health = sub32(w.health, a);
  if (w.health <= 0) {
    // The death is told and scored before the body bursts.
    worm_died(attacker, victim, weapon);
    spawn_particle_burst(victim, w.x, add32(w.y, 4000), 0, 0, rules.FleshObject, -1, rules.FleshCount);
    spawn_particle_burst(victim, w.x, add32(w.y, 4000), 0, 0, rules.BloodObject, -1, rules.FleshCount);
    play_one_of(rules.DeathFirstSound, rules.DeathNumSounds);
  } else {
    // As much blood as the unscaled amount.
    spawn_particle_burst(victim, w.x, add32(w.y, 4000), blood_vx, blood_vy, rules.BloodObject, -1, amount);
    play_one_of(rules.HurtFirstSound, rules.HurtNumSounds);
  }
}

void dig(Worm &w) {
  int aim = w.aim >= 0 && w.aim < TRIG_TABLE_SIZE ? w.aim : TRIG_TABLE_SIZE - 1; // out of range: no direction
  int32_t ahead = mul32(rules.DigDist, SineTable[aim]);
  int32_t x = w.facing == 0 ? add32(w.x, ahead) : sub32(w.x, ahead);
  int32_t y = add32(add32(w.y, 4000), mul32(rules.DigDist, CosineTable[aim]));
  cut_hole(rules.DigHole, x / 1000, y / 1000);
  w.dig_ready_at = add32(game.frame_counter, rules.DigDelay);
}
