// Integer-only trigonometry, hashing, value noise and a seeded generator for the content tools.
// Every function gives the same bits on every compiler and optimisation level: no floating
// point, no libm, no clock, no addresses.
#pragma once

#include <cstdint>

namespace fx {

// Angles are in 1/65536 of a turn; results of sin/cos are scaled by 65536 (Q16).
constexpr int32_t TURN = 65536;
constexpr int32_t ONE = 65536;

namespace detail {

// sin(k * (pi/2) / QUARTER_STEPS) in Q30, summed from its Taylor series in 64-bit integers.
constexpr int QUARTER_STEPS = 4096;
constexpr int64_t HALF_PI_Q30 = 1686629713; // pi/2 * 2^30, rounded

constexpr int64_t sin_quarter_q30(int k) {
  int64_t x = HALF_PI_Q30 * k / QUARTER_STEPS;
  int64_t x2 = (x * x) >> 30;
  int64_t term = x, sum = x;
  for (int n = 1; n < 20 && term != 0; n++) {
    term = -(term * x2 >> 30) / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

struct QuarterTable {
  int32_t v[QUARTER_STEPS + 1];
  QuarterTable() : v{} {
    for (int k = 0; k <= QUARTER_STEPS; k++)
      v[k] = static_cast<int32_t>((sin_quarter_q30(k) + (1 << 13)) >> 14);
  }
};

// Built on first use (a compile-time table would exceed some compilers' evaluation limits).
inline const QuarterTable &quarter() {
  static const QuarterTable table;
  return table;
}

} // namespace detail

// sin of an angle in 1/65536 turn, Q16 (65536 = 1.0), linearly interpolated between 16384
// table steps per turn.
inline int32_t sin(int32_t angle) {
  uint32_t a = static_cast<uint32_t>(angle) & 0xFFFF;
  uint32_t quadrant = a >> 14;
  uint32_t within = a & 0x3FFF; // 0..16383 inside the quadrant
  if (quadrant & 1)
    within = 0x4000 - within;
  // 4096 table steps per quadrant: 4 angle units per step.
  uint32_t i = within >> 2, f = within & 3;
  const int32_t *v = detail::quarter().v;
  int32_t lo = v[i];
  int32_t hi = v[i < static_cast<uint32_t>(detail::QUARTER_STEPS) ? i + 1 : i];
  int32_t value = lo + static_cast<int32_t>((hi - lo) * static_cast<int32_t>(f) / 4);
  return (quadrant & 2) ? -value : value;
}

inline int32_t cos(int32_t angle) { return sin(angle + TURN / 4); }

// Angle of a whole number of degrees.
constexpr int32_t degrees(int32_t d) { return static_cast<int32_t>(static_cast<int64_t>(d) * TURN / 360); }

// Integer square root (largest r with r*r <= v).
constexpr uint32_t isqrt(uint64_t v) {
  uint64_t r = 0, bit = uint64_t{1} << 62;
  while (bit > v)
    bit >>= 2;
  while (bit) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<uint32_t>(r);
}

// A well-mixed 32-bit hash of up to three integers and a seed.
constexpr uint32_t hash(int32_t x, int32_t y = 0, uint32_t seed = 0, int32_t z = 0) {
  uint32_t h = seed * 0x9E3779B9u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h = (h << 17) | (h >> 15);
  h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Smoothstep of t in Q16 (0..65536).
constexpr int32_t fade(int32_t t) {
  int64_t tt = t;
  return static_cast<int32_t>((tt * tt * (3 * int64_t{ONE} - 2 * tt)) >> 32);
}

constexpr int32_t lerp(int32_t a, int32_t b, int32_t t) {
  return a + static_cast<int32_t>((static_cast<int64_t>(b - a) * t) >> 16);
}

// Floor division for possibly negative coordinates.
constexpr int32_t floor_div(int32_t a, int32_t b) { return (a >= 0) ? a / b : -((-a + b - 1) / b); }

// Value noise: 0..65535, smooth, one lattice point every `cell` pixels.
constexpr int32_t noise(int32_t x, int32_t y, int32_t cell, uint32_t seed) {
  int32_t cx = floor_div(x, cell), cy = floor_div(y, cell);
  int32_t tx = static_cast<int32_t>((static_cast<int64_t>(x - cx * cell) << 16) / cell);
  int32_t ty = static_cast<int32_t>((static_cast<int64_t>(y - cy * cell) << 16) / cell);
  int32_t fx = fade(tx), fy = fade(ty);
  int32_t a = static_cast<int32_t>(hash(cx, cy, seed) & 0xFFFF);
  int32_t b = static_cast<int32_t>(hash(cx + 1, cy, seed) & 0xFFFF);
  int32_t c = static_cast<int32_t>(hash(cx, cy + 1, seed) & 0xFFFF);
  int32_t d = static_cast<int32_t>(hash(cx + 1, cy + 1, seed) & 0xFFFF);
  return lerp(lerp(a, b, fx), lerp(c, d, fx), fy);
}

// Fractal sum of `octaves` noise layers, each half the cell and half the weight: 0..65535.
constexpr int32_t fbm(int32_t x, int32_t y, int32_t cell, int octaves, uint32_t seed) {
  int64_t sum = 0, weight_sum = 0;
  int32_t weight = 256;
  for (int o = 0; o < octaves && cell >= 1; o++) {
    sum += static_cast<int64_t>(noise(x, y, cell, seed + static_cast<uint32_t>(o) * 7919u)) * weight;
    weight_sum += weight;
    weight /= 2;
    cell /= 2;
  }
  return weight_sum ? static_cast<int32_t>(sum / weight_sum) : 0;
}

// One-dimensional value noise over x, 0..65535.
constexpr int32_t noise1(int32_t x, int32_t cell, uint32_t seed) {
  int32_t cx = floor_div(x, cell);
  int32_t t = static_cast<int32_t>((static_cast<int64_t>(x - cx * cell) << 16) / cell);
  int32_t a = static_cast<int32_t>(hash(cx, 0, seed, 1) & 0xFFFF);
  int32_t b = static_cast<int32_t>(hash(cx + 1, 0, seed, 1) & 0xFFFF);
  return lerp(a, b, fade(t));
}

constexpr int32_t fbm1(int32_t x, int32_t cell, int octaves, uint32_t seed) {
  int64_t sum = 0, weight_sum = 0;
  int32_t weight = 256;
  for (int o = 0; o < octaves && cell >= 1; o++) {
    sum += static_cast<int64_t>(noise1(x, cell, seed + static_cast<uint32_t>(o) * 104729u)) * weight;
    weight_sum += weight;
    weight /= 2;
    cell /= 2;
  }
  return weight_sum ? static_cast<int32_t>(sum / weight_sum) : 0;
}

// A small seeded generator (64-bit linear congruential, high bits out).
struct Rng {
  uint64_t state;
  explicit constexpr Rng(uint64_t seed) : state(seed * 6364136223846793005ull + 1442695040888963407ull) {}
  constexpr uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
  // 0 .. n-1 (n > 0)
  constexpr int32_t below(int32_t n) { return n > 0 ? static_cast<int32_t>(next() % static_cast<uint32_t>(n)) : 0; }
  // lo .. hi inclusive
  constexpr int32_t range(int32_t lo, int32_t hi) { return lo + below(hi - lo + 1); }
};

} // namespace fx
