// Fixed-point geometry for painting sprites: points in 1/256 pixel, discs, segments, directions.
#pragma once

#include "fixed_math.h"
#include "image.h"

#include <cstdint>

namespace paint {

constexpr int Q = 256; // one pixel

struct P {
  int32_t x, y;
};

constexpr P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
constexpr P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
// Scales a Q8 vector by n / d.
constexpr P mul(P a, int32_t n, int32_t d = 1) { return {a.x * n / d, a.y * n / d}; }
constexpr int64_t dot(P a, P b) { return int64_t{a.x} * b.x + int64_t{a.y} * b.y; }
constexpr int64_t cross(P a, P b) { return int64_t{a.x} * b.y - int64_t{a.y} * b.x; }

// Centre of pixel (x, y).
constexpr P centre(int x, int y) { return {x * Q + Q / 2, y * Q + Q / 2}; }
// A point given in tenths of a pixel.
constexpr P tenths(int x10, int y10) { return {x10 * Q / 10, y10 * Q / 10}; }

inline int32_t length(P a) { return static_cast<int32_t>(fx::isqrt(static_cast<uint64_t>(dot(a, a)))); }
inline int32_t dist(P a, P b) { return length(a - b); }

// Unit vector (Q8) of an angle in degrees measured from straight down, turning towards +x.
inline P dir_from_down(int deg) {
  int32_t a = fx::degrees(deg);
  return {fx::sin(a) / 256, fx::cos(a) / 256};
}
// Unit vector (Q8) of an angle in 1/65536 turn, 0 pointing to +x, turning towards +y.
inline P dir(int32_t angle) { return {fx::cos(angle) / 256, fx::sin(angle) / 256}; }

// Distance (Q8) from p to the segment a-b.
inline int32_t segment_dist(P p, P a, P b) {
  P ab = b - a, ap = p - a;
  int64_t len2 = dot(ab, ab);
  if (len2 == 0)
    return dist(p, a);
  int64_t t = dot(ap, ab) * 65536 / len2; // Q16 along the segment
  if (t < 0)
    t = 0;
  if (t > 65536)
    t = 65536;
  P closest{a.x + static_cast<int32_t>(ab.x * t / 65536), a.y + static_cast<int32_t>(ab.y * t / 65536)};
  return dist(p, closest);
}

// Components of p - origin along a unit direction d and across it (Q8).
inline int32_t along(P p, P origin, P d) { return static_cast<int32_t>(dot(p - origin, d) / Q); }
inline int32_t across(P p, P origin, P d) { return static_cast<int32_t>(cross(d, p - origin) / Q); }

// A noise value 0..255 for a pixel, a frame and a seed.
inline int grain(int x, int y, uint32_t seed, int z = 0) { return static_cast<int>(fx::hash(x, y, seed, z) & 0xFF); }

} // namespace paint
