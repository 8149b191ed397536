// A plain pixel canvas for the content tools, colour helpers, and writing BMP/PNG through Allegro.
#pragma once

#include "core/headless.h"

#include <cstdint>
#include <string>
#include <vector>

// Pixels are 0xAARRGGBB; alpha matters only for PNG files written with alpha.
constexpr uint32_t MASK = 0xFF00FF; // see-through in every sprite sheet and level image

constexpr uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}
constexpr int red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue(uint32_t c) { return static_cast<int>(c & 0xFF); }
constexpr int alpha(uint32_t c) { return static_cast<int>(c >> 24); }
constexpr uint32_t with_alpha(uint32_t c, int a) {
  return (c & 0xFFFFFF) | (static_cast<uint32_t>(a < 0 ? 0 : (a > 255 ? 255 : a)) << 24);
}

// a + (b - a) * t / 256, per channel (alpha dropped).
constexpr uint32_t mix(uint32_t a, uint32_t b, int t) {
  t = t < 0 ? 0 : (t > 256 ? 256 : t);
  return rgb(red(a) + (red(b) - red(a)) * t / 256, green(a) + (green(b) - green(a)) * t / 256,
             blue(a) + (blue(b) - blue(a)) * t / 256);
}
// Brightness scaled by f / 256 (f above 256 brightens).
constexpr uint32_t scale(uint32_t c, int f) { return rgb(red(c) * f / 256, green(c) * f / 256, blue(c) * f / 256); }
// Every channel moved by d.
constexpr uint32_t add(uint32_t c, int d) { return rgb(red(c) + d, green(c) + d, blue(c) + d); }
// Never the see-through colour by accident: bright magenta is nudged.
constexpr uint32_t opaque(uint32_t c) { return (c & 0xFFFFFF) == MASK ? 0xFE00FE : (c & 0xFFFFFF); }

struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> px;

  Image() = default;
  Image(int width, int height, uint32_t fill = 0)
      : w(width), h(height), px(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  uint32_t get(int x, int y, uint32_t outside = 0) const {
    return inside(x, y) ? px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] : outside;
  }
  void set(int x, int y, uint32_t c) {
    if (inside(x, y))
      px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = c;
  }
  // Mixes c over the pixel with weight t/256 (the pixel's alpha is kept).
  void blend(int x, int y, uint32_t c, int t) {
    if (inside(x, y)) {
      uint32_t &p = px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      p = (p & 0xFF000000u) | mix(p, c, t);
    }
  }
  void fill_rect(int x0, int y0, int x1, int y1, uint32_t c); // inclusive corners
  // Copies `src` with its top-left at (x, y); skips MASK pixels when `masked`.
  void draw(const Image &src, int x, int y, bool masked = true);
  // Copies a w x h block of `src` at (sx, sy).
  Image crop(int sx, int sy, int cw, int ch) const;
  // Each pixel repeated `factor` times across and down.
  Image enlarged(int factor) const;
  // Box-filtered reduction by an integer factor.
  Image reduced(int factor) const;
};

// Writers: 0 on success, 1 on failure. BMP and PNG files are 24-bit colour except
// save_png_alpha, which writes the alpha byte as a PNG alpha channel.
int save_bmp(const std::string &path, const Image &img);
int save_png(const std::string &path, const Image &img);
int save_png_alpha(const std::string &path, const Image &img);
// Reads any image Allegro and loadpng know, as 32-bit 0xAARRGGBB. Empty image on failure.
Image load_image(const std::string &path);
