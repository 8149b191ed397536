// How far apart the worm sheet's looks are: each look's main colour and the closest pair.
//
// Main colour: the mean (in sRGB) of the look's pixels in its standing, level-aiming cell (walk
// frame 0, aim frame 4) that are not see-through and that differ from the same pixel in at least
// one other look: the eye and the gun, drawn alike in every row, do not count. Distance: CIE 1976
// Delta E, the straight distance in CIE L*a*b* (sRGB, D65 white). About 2.3 is the smallest step
// anyone notices; on a 16-pixel sprite at a glance, tens are needed.
//
// Analysis only, never part of the generated files: floating point is fine here.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace worm_looks {

constexpr int CELL = 16, ROWS = 20, REFERENCE_COLUMN = 4; // walk 0, aim 4 (level)
constexpr uint32_t SEE_THROUGH = 0xFF00FF;

struct Lab {
  double L, a, b;
};

inline double linear(double c) {
  c /= 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline Lab lab_of(uint32_t rgb) {
  double r = linear((rgb >> 16) & 0xFF), g = linear((rgb >> 8) & 0xFF), b = linear(rgb & 0xFF);
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  double fx = f(x), fy = f(y), fz = f(z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

inline double delta_e(uint32_t p, uint32_t q) {
  Lab a = lab_of(p), b = lab_of(q);
  return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

// The main colour (0xRRGGBB) of each of `rows` looks; `pixel(x, y)` reads the worm sheet.
inline std::vector<uint32_t> main_colours(const std::function<uint32_t(int x, int y)> &pixel, int rows = ROWS) {
  std::vector<uint32_t> out;
  for (int row = 0; row < rows; row++) {
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = 0; y < CELL; y++)
      for (int x = 0; x < CELL; x++) {
        int sx = REFERENCE_COLUMN * CELL + x;
        uint32_t c = pixel(sx, row * CELL + y) & 0xFFFFFF;
        if (c == SEE_THROUGH)
          continue;
        bool shared = true;
        for (int other = 0; other < rows && shared; other++)
          shared = (pixel(sx, other * CELL + y) & 0xFFFFFF) == c;
        if (shared)
          continue;
        sum[0] += (c >> 16) & 0xFF;
        sum[1] += (c >> 8) & 0xFF;
        sum[2] += c & 0xFF;
        n++;
      }
    if (n == 0) {
      out.push_back(0);
      continue;
    }
    out.push_back(
        static_cast<uint32_t>(((sum[0] + n / 2) / n) << 16 | ((sum[1] + n / 2) / n) << 8 | ((sum[2] + n / 2) / n)));
  }
  return out;
}

struct Pair {
  int first = -1, second = -1;
  double distance = 0;
};

// Every pair of looks, closest first.
inline std::vector<Pair> pairs_by_distance(const std::vector<uint32_t> &colours) {
  std::vector<Pair> pairs;
  for (size_t i = 0; i < colours.size(); i++)
    for (size_t j = i + 1; j < colours.size(); j++)
      pairs.push_back({static_cast<int>(i), static_cast<int>(j), delta_e(colours[i], colours[j])});
  for (size_t i = 1; i < pairs.size(); i++)
    for (size_t j = i; j > 0 && pairs[j].distance < pairs[j - 1].distance; j--)
      std::swap(pairs[j], pairs[j - 1]);
  return pairs;
}

} // namespace worm_looks
