// Texture painters for level images and backgrounds: earth, stone, masonry, metal, ice, timber,
// skies and hills. Each is a pure function of the pixel position and a seed.
#pragma once

#include "fixed_math.h"
#include "image.h"
#include "level_kit.h"

namespace lvl {

struct Ramp3 {
  uint32_t hi, mid, lo;
};

// t 0..255 from the light end to the dark end of a ramp.
inline uint32_t ramp3(const Ramp3 &r, int t) {
  t = t < 0 ? 0 : (t > 255 ? 255 : t);
  return t < 128 ? mix(r.hi, r.mid, t * 2) : mix(r.mid, r.lo, (t - 128) * 2);
}

inline int n8(int x, int y, int cell, uint32_t seed) { return fx::noise(x, y, cell, seed) >> 8; }
inline int f8(int x, int y, int cell, int oct, uint32_t seed) { return fx::fbm(x, y, cell, oct, seed) >> 8; }
inline int h8(int x, int y, uint32_t seed) { return static_cast<int>(fx::hash(x, y, seed) & 0xFF); }

// 4x4 ordered dither, 0..15.
inline int bayer(int x, int y) {
  static const int B[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return B[y & 3][x & 3];
}
// A gradient mix in 16 dithered steps (t 0..256).
inline uint32_t dither_mix(uint32_t a, uint32_t b, int t, int x, int y) {
  t = t < 0 ? 0 : (t > 256 ? 256 : t);
  int step = t * 16 / 256, frac = (t * 16 % 256) / 16;
  if (frac > bayer(x, y) && step < 16)
    step++;
  return mix(a, b, step * 16);
}

// Light from the upper left along surfaces: a bright rim on top, a dark rim underneath.
inline uint32_t lit(uint32_t c, int light, int dist, int strength = 256) {
  static const int K[6] = {0, 190, 130, 80, 45, 20};
  if (dist >= 1 && dist <= 5) {
    int f = 256 + light * K[dist] / 100 * strength / 256;
    f = f < 120 ? 120 : (f > 360 ? 360 : f);
    c = scale(c, f);
    if (dist == 1 && light < -25)
      c = scale(c, 170);
    else if (dist == 1 && light > 25)
      c = mix(c, 0xFFFFFF, 45);
  }
  return c;
}

// Earth: soft blotches, grain and scattered pebbles.
inline uint32_t earth(int x, int y, const Ramp3 &r, uint32_t pebble, uint32_t seed) {
  int t = f8(x, y, 28, 3, seed) + (h8(x, y, seed + 1) - 128) / 5;
  t += (f8(x / 3, y * 2, 40, 2, seed + 3) - 128) / 3; // layered bands
  uint32_t c = ramp3(r, t);
  // Pebbles on a 7-pixel lattice, one in three cells.
  int cx = fx::floor_div(x, 7), cy = fx::floor_div(y, 7);
  uint32_t h = fx::hash(cx, cy, seed + 2);
  if ((h & 7) < 3) {
    int px = cx * 7 + 1 + static_cast<int>((h >> 4) % 5), py = cy * 7 + 1 + static_cast<int>((h >> 8) % 5);
    // A 2x2 or 3x2 stone, lit on its upper left.
    int pw = 2 + static_cast<int>((h >> 12) & 1);
    int dx = x - px, dy = y - py;
    if (dx >= 0 && dx < pw && dy >= 0 && dy < 2) {
      uint32_t p = mix(pebble, r.mid, static_cast<int>((h >> 16) & 0x7F));
      return (dx == 0 && dy == 0) ? mix(p, 0xFFFFFF, 70) : ((dx == pw - 1 && dy == 1) ? scale(p, 170) : p);
    }
  }
  return c;
}

// Stone: broad tone changes, strata and dark cracks.
inline uint32_t stone(int x, int y, const Ramp3 &r, uint32_t seed) {
  int t = f8(x, y, 48, 3, seed) + (h8(x, y, seed + 1) - 128) / 8;
  t += (fx::sin((y * 900 + f8(x, y, 60, 2, seed + 2) * 40) * 16) >> 12); // faint strata
  uint32_t c = ramp3(r, t);
  int crack = fx::fbm(x, y, 22, 2, seed + 3) - 32768;
  if (crack > -900 && crack < 900)
    c = scale(c, 150);
  else if (crack >= 900 && crack < 1600)
    c = mix(c, 0xFFFFFF, 30);
  return c;
}

// Masonry: blocks in running bond with mortar lines and weathering.
inline uint32_t bricks(int x, int y, const Ramp3 &r, uint32_t mortar, int bw, int bh, uint32_t seed) {
  int row = fx::floor_div(y, bh);
  int off = (row & 1) ? bw / 2 : 0;
  int col = fx::floor_div(x + off, bw);
  int lx = x + off - col * bw, ly = y - row * bh;
  if (lx == 0 || ly == 0)
    return mortar;
  int tone = static_cast<int>(fx::hash(col, row, seed) & 0x7F) + f8(x, y, 16, 2, seed + 1) / 2;
  uint32_t c = ramp3(r, tone);
  if (ly == 1 || lx == 1)
    c = mix(c, 0xFFFFFF, 40);
  else if (ly == bh - 1 || lx == bw - 1)
    c = scale(c, 200);
  if (h8(x, y, seed + 2) < 14)
    c = scale(c, 215);
  return c;
}

// Hull plating: panels with seams, bevels and rivets.
inline uint32_t plating(int x, int y, uint32_t base, int tile, uint32_t seed) {
  int tx = fx::floor_div(x, tile), ty = fx::floor_div(y, tile);
  int lx = x - tx * tile, ly = y - ty * tile;
  int tone = static_cast<int>(fx::hash(tx, ty, seed) % 24) - 12;
  uint32_t c = add(base, tone);
  if (lx == 0 || ly == 0)
    return scale(base, 120);
  if (lx == 1 || ly == 1)
    c = mix(c, 0xFFFFFF, 50);
  if (lx == tile - 1 || ly == tile - 1)
    c = scale(c, 190);
  if ((lx == 3 || lx == tile - 3) && (ly == 3 || ly == tile - 3))
    c = mix(c, 0xFFFFFF, 110);
  return add(c, (h8(x, y, seed + 1) - 128) / 20);
}

// Ice: pale blue with diagonal glints and trapped bubbles.
inline uint32_t ice(int x, int y, uint32_t seed) {
  int t = f8(x, y, 24, 2, seed);
  uint32_t c = mix(rgb(200, 235, 250), rgb(120, 175, 220), t);
  int streak = (x + y * 2 + f8(x, y, 12, 1, seed + 1) / 16) % 23;
  if (streak == 0)
    c = mix(c, 0xFFFFFF, 160);
  if (h8(x, y, seed + 2) < 6)
    c = rgb(235, 250, 255);
  return c;
}

// Timber: planks with grain lines and knots.
inline uint32_t timber(int x, int y, uint32_t seed) {
  int plank = fx::floor_div(y, 5);
  int grain = (n8(x * 4, y * 64, 64, seed + static_cast<uint32_t>(plank)) + (y - plank * 5) * 30) & 0xFF;
  uint32_t c = mix(rgb(170, 120, 70), rgb(120, 80, 45), grain);
  if (y - plank * 5 == 4)
    c = rgb(70, 45, 25);
  int joint = fx::floor_div(x + plank * 17, 37);
  if (x + plank * 17 - joint * 37 == 0)
    c = rgb(70, 45, 25);
  return c;
}

// Sky: a vertical gradient through three colours, dithered.
inline uint32_t sky(int x, int y, int h, uint32_t top, uint32_t middle, uint32_t bottom) {
  int t = y * 512 / (h > 0 ? h : 1);
  return t < 256 ? dither_mix(top, middle, t, x, y) : dither_mix(middle, bottom, t - 256, x, y);
}

// Height of a ridge line at x (pixels), from 1D fractal noise.
inline int ridge(int x, int base, int amplitude, int cell, uint32_t seed) {
  return base + (fx::fbm1(x, cell, 4, seed) - 32768) * amplitude / 32768;
}

} // namespace lvl
