// Canvas operations and the Allegro round trip for writing and reading image files.
#include "image.h"

#include <allegro.h>
#include <loadpng.h>

#include <cerrno>
#include <cstdlib>

// Corners may lie outside the canvas because set() drops such pixels; reversed corners fill
// nothing.
void Image::fill_rect(int x0, int y0, int x1, int y1, uint32_t c) {
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++)
      set(x, y, c);
}

void Image::draw(const Image &src, int x, int y, bool masked) {
  for (int j = 0; j < src.h; j++)
    for (int i = 0; i < src.w; i++) {
      uint32_t c = src.get(i, j);
      // The test looks at the colour bits alone, so a see-through pixel is skipped whatever its
      // alpha byte holds.
      if (masked && (c & 0xFFFFFF) == MASK)
        continue;
      set(x + i, y + j, c);
    }
}

// A block reaching past the source edge still gets its full size, with the missing part filled by
// MASK.
Image Image::crop(int sx, int sy, int cw, int ch) const {
  Image out(cw, ch, MASK);
  for (int j = 0; j < ch; j++)
    for (int i = 0; i < cw; i++)
      out.set(i, j, get(sx + i, sy + j, MASK));
  return out;
}

Image Image::enlarged(int factor) const {
  Image out(w * factor, h * factor);
  for (int y = 0; y < out.h; y++)
    for (int x = 0; x < out.w; x++)
      out.set(x, y, get(x / factor, y / factor));
  return out;
}

Image Image::reduced(int factor) const {
  // Integer division drops leftover columns and rows: 10 pixels wide at factor 4 gives 2, and the
  // last 2 columns are not read. The factor must not be zero.
  Image out(w / factor, h / factor);
  int n = factor * factor;
  for (int y = 0; y < out.h; y++)
    for (int x = 0; x < out.w; x++) {
      int r = 0, g = 0, b = 0;
      for (int j = 0; j < factor; j++)
        for (int i = 0; i < factor; i++) {
          uint32_t c = get(x * factor + i, y * factor + j);
          r += red(c);
          g += green(c);
          b += blue(c);
        }
      // rgb() clears the alpha byte, so a reduced image keeps colour but no alpha.
      out.set(x, y, rgb(r / n, g / n, b / n));
    }
  return out;
}

namespace {

// The caller owns the bitmap and must destroy it; null means it could not be created.
BITMAP *to_bitmap(const Image &img, int depth) {
  BITMAP *b = create_bitmap_ex(depth, img.w, img.h);
  if (!b)
    return nullptr;
  for (int y = 0; y < img.h; y++)
    for (int x = 0; x < img.w; x++) {
      uint32_t c = img.get(x, y);
      int v = depth == 32 ? makeacol32(red(c), green(c), blue(c), alpha(c)) : makecol24(red(c), green(c), blue(c));
      putpixel(b, x, y, v);
    }
  return b;
}

int save_with(const std::string &path, const Image &img, int depth, bool png) {
  BITMAP *b = to_bitmap(img, depth);
  if (!b)
    return 1;
  // The three-argument call picks loadpng's save_png, not this tool's two-argument one below. The
  // palette can be null because the pixels are true colour.
  int result = png ? save_png(path.c_str(), b, nullptr) : save_bitmap(path.c_str(), b, nullptr);
  destroy_bitmap(b);
  return result == 0 ? 0 : 1;
}

} // namespace

int save_bmp(const std::string &path, const Image &img) { return save_with(path, img, 24, false); }
int save_png(const std::string &path, const Image &img) { return save_with(path, img, 24, true); }
int save_png_alpha(const std::string &path, const Image &img) { return save_with(path, img, 32, true); }

Image load_image(const std::string &path) {
  PALETTE pal;
  BITMAP *b = load_bitmap(path.c_str(), pal);
  if (!b)
    return Image();
  Image img(b->w, b->h);
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) {
      int c = getpixel(b, x, y);
      // Alpha is read from 32-bit bitmaps; at other depths it becomes 0.
      img.set(x, y, with_alpha(rgb(getr32(c), getg32(c), getb32(c)), bitmap_color_depth(b) == 32 ? geta32(c) : 0));
    }
  destroy_bitmap(b);
  return img;
}
