// Presenting the frame for each Stretch, the stretch buffers, and the fast copies between 16 and 32 bits.
#include "core/config.h"
#include "core/limits.h"
#include "core/settings.h"
#include "fixtures.h"
#include "screen/buffers.h"
#include "screen/present.h"
#include "screen/scalers.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr int SENTINEL = 0x00ABCDEF;

struct Bitmap {
  BITMAP *bmp;
  Bitmap(int depth, int w, int h) : bmp(create_bitmap_ex(depth, w, h)) {}
  ~Bitmap() { destroy_bitmap(bmp); }
  Bitmap(const Bitmap &) = delete;
  Bitmap &operator=(const Bitmap &) = delete;
};

// A frame with flat areas, edges and speckles in a few colours, so both scalers have work to do.
void paint_frame(BITMAP *frame) {
  std::mt19937 rng(21);
  const int palette[] = {0x3060C0, 0x784828, 0x5A3A20, 0xE07070, 0xFFFFFF, 0x000000};
  clear_to_color(frame, palette[0]);
  rectfill(frame, 0, 100, 319, 149, palette[1]);
  for (int i = 0; i < 3000; i++)
    putpixel(frame, static_cast<int>(rng() % 320), 100 + static_cast<int>(rng() % 50), palette[2]);
  for (int i = 0; i < 12; i++)
    line(frame, static_cast<int>(rng() % 320), static_cast<int>(rng() % 150), static_cast<int>(rng() % 320),
         static_cast<int>(rng() % 150), palette[3 + i % 3]);
  rectfill(frame, 0, 150, 319, 199, palette[5]);
  textout_ex(frame, font, "Game spawned...", 2, 160, palette[4], -1);
}

class Presentation : public ScratchDir {
protected:
  void TearDown() override {
    destroy_stretch_buffers();
    destroy_screen_buffers();
    ScratchDir::TearDown();
  }

  // `Stretch` as the game reads it from the settings file (only the low 8 bits are kept).
  void read_stretch(int value) {
    write_file("Grubo!.cfg", "[grubo!]\nStretch = " + std::to_string(value) + "\n");
    config_set_main("Grubo!.cfg");
    read_late_settings(false);
  }

  void make_buffers() {
    ASSERT_EQ(create_stretch_buffers(), 0);
    ASSERT_EQ(create_screen_buffers(), 0);
    paint_frame(back_buffer);
  }
};

int count_differences(BITMAP *a, BITMAP *b) {
  int n = 0;
  for (int y = 0; y < a->h; y++)
    for (int x = 0; x < a->w; x++)
      n += getpixel(a, x, y) != getpixel(b, x, y);
  return n;
}

// Rows of two 32-bit bitmaps of one size that differ anywhere (a quick look for big pictures).
int differing_rows(BITMAP *a, BITMAP *b) {
  int n = 0;
  for (int y = 0; y < a->h; y++)
    n += std::memcmp(a->line[y], b->line[y], sizeof(uint32_t) * static_cast<size_t>(a->w)) != 0;
  return n;
}

int count_rows_not(BITMAP *b, int first, int last, int colour) {
  int n = 0;
  for (int y = first; y <= last; y++)
    for (int x = 0; x < b->w; x++)
      n += getpixel(b, x, y) != colour;
  return n;
}

// What Stretch 2 or 3 must show: Allegro's own conversions around the scaler.
void expected_scaled(void (*scaler)(const uint8_t *, int, BITMAP *, int, int), BITMAP *out32) {
  Bitmap small16(16, 320, 200), big16(16, 640, 400);
  blit(back_buffer, small16.bmp, 0, 0, 0, 0, 320, 200);
  scaler(small16.bmp->line[0], 640, big16.bmp, 320, 200);
  blit(big16.bmp, out32, 0, 0, 0, 0, 640, 400);
}

enum Shown { ONE_TO_ONE, DOUBLED, SCALED_2XSAI, SCALED_SUPER };

// Checks `target` against what the mode must show, bands included.
void expect_shown(Shown mode, BITMAP *target) {
  if (mode == ONE_TO_ONE) {
    int wrong = 0;
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 320; x++)
        wrong += getpixel(target, x, y) != getpixel(back_buffer, x, y);
    EXPECT_EQ(wrong, 0);
    return;
  }
  EXPECT_EQ(count_rows_not(target, 0, PRESENT_TOP - 1, SENTINEL), 0) << "band above";
  EXPECT_EQ(count_rows_not(target, 440, 479, SENTINEL), 0) << "band below";
  int wrong = 0;
  if (mode == DOUBLED) {
    for (int y = 0; y < 400; y++)
      for (int x = 0; x < 640; x++)
        wrong += getpixel(target, x, PRESENT_TOP + y) != getpixel(back_buffer, x / 2, y / 2);
  } else {
    Bitmap want(32, 640, 400);
    expected_scaled(mode == SCALED_2XSAI ? scale_2xsai : scale_super2xsai, want.bmp);
    for (int y = 0; y < SCALED_ROWS_SHOWN; y++)
      for (int x = 0; x < 640; x++)
        wrong += getpixel(target, x, PRESENT_TOP + y) != getpixel(want.bmp, x, y);
    // The last scaled row is not shown: screen row 439 keeps what it had.
    EXPECT_EQ(count_rows_not(target, 439, 439, SENTINEL), 0) << "row 439";
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Presentation, EachStretchShowsItsPicture) {
  struct Case {
    int configured;
    Shown mode;
  } cases[] = {
      {0, ONE_TO_ONE},     {1, DOUBLED}, {2, SCALED_2XSAI}, {3, SCALED_SUPER}, {256, ONE_TO_ONE}, {257, DOUBLED},
      {258, SCALED_2XSAI}, {4, DOUBLED}, {-1, DOUBLED},     {200, DOUBLED}, // no presentation of their own: pixel
                                                                            // doubling
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("Stretch = " + std::to_string(c.configured));
    reset_settings();
    read_stretch(c.configured);
    make_buffers();
    Bitmap target(32, c.mode == ONE_TO_ONE ? 320 : 640, c.mode == ONE_TO_ONE ? 200 : 480);
    clear_to_color(target.bmp, SENTINEL);
    present_frame_to(target.bmp);
    expect_shown(c.mode, target.bmp);
    destroy_stretch_buffers();
    destroy_screen_buffers();
  }
}

TEST_F(Presentation, TheTwoScalersShowDifferentPictures) {
  // Guards the test above: with equal pictures a swap of the scalers would go unnoticed.
  ASSERT_EQ(create_screen_buffers(), 0);
  paint_frame(back_buffer);
  Bitmap a(32, 640, 400), b(32, 640, 400);
  expected_scaled(scale_2xsai, a.bmp);
  expected_scaled(scale_super2xsai, b.bmp);
  int differ = 0;
  for (int y = 0; y < 400; y++)
    for (int x = 0; x < 640; x++)
      differ += getpixel(a.bmp, x, y) != getpixel(b.bmp, x, y);
  EXPECT_GT(differ, 1000);
}

TEST_F(Presentation, MissingBuffersShowNothing) {
  for (int stretch : {1, 2, 3}) {
    settings.Stretch = static_cast<int8_t>(stretch);
    ASSERT_EQ(create_screen_buffers(), 0);
    paint_frame(back_buffer);
    Bitmap target(32, 640, 480);
    clear_to_color(target.bmp, SENTINEL);
    present_frame_to(target.bmp);
    EXPECT_EQ(count_rows_not(target.bmp, 0, 479, SENTINEL), 0) << "Stretch " << stretch;
    destroy_screen_buffers();
  }
  present_frame_to(nullptr);
}

TEST_F(Presentation, StretchBuffersFollowTheSetting) {
  struct Case {
    int8_t stretch;
    int stretch_depth, stretch_w, stretch_h; // 0: no stretch_buffer
    bool scaled;                             // a 16-bit 640x400 scaled_buffer
  } cases[] = {
      {0, 0, 0, 0, false},     {1, 32, 640, 400, false}, {2, 16, 320, 200, true},
      {3, 16, 320, 200, true}, {4, 32, 640, 400, false}, {-128, 32, 640, 400, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("Stretch = " + std::to_string(c.stretch));
    settings.Stretch = c.stretch;
    ASSERT_EQ(create_stretch_buffers(), 0);
    if (c.stretch_depth == 0) {
      EXPECT_EQ(stretch_buffer, nullptr);
    } else {
      ASSERT_NE(stretch_buffer, nullptr);
      EXPECT_EQ(bitmap_color_depth(stretch_buffer), c.stretch_depth);
      EXPECT_EQ(stretch_buffer->w, c.stretch_w);
      EXPECT_EQ(stretch_buffer->h, c.stretch_h);
      EXPECT_EQ(count_rows_not(stretch_buffer, 0, c.stretch_h - 1, 0), 0) << "cleared";
    }
    if (c.scaled) {
      ASSERT_NE(scaled_buffer, nullptr);
      EXPECT_EQ(bitmap_color_depth(scaled_buffer), 16);
      EXPECT_EQ(scaled_buffer->w, 640);
      EXPECT_EQ(scaled_buffer->h, 400);
      EXPECT_EQ(count_rows_not(scaled_buffer, 0, 399, 0), 0) << "cleared";
    } else {
      EXPECT_EQ(scaled_buffer, nullptr);
    }
    // Released buffers are forgotten; a leak would show in the sanitizer build.
    destroy_stretch_buffers();
    EXPECT_EQ(stretch_buffer, nullptr);
    EXPECT_EQ(scaled_buffer, nullptr);
    destroy_stretch_buffers();
  }
}

TEST_F(Presentation, ScreenBuffersHaveTheFrameSizes) {
  // Allegro's SCREEN_W/SCREEN_H macros are the mode's size (0 here); the buffers must not follow them.
  ASSERT_EQ(create_screen_buffers(), 0);
  EXPECT_EQ(back_buffer->w, 320);
  EXPECT_EQ(back_buffer->h, 200);
  EXPECT_EQ(view_buffer->w, 320);
  EXPECT_EQ(view_buffer->h, 150);
  EXPECT_EQ(log_buffer->w, 320);
  EXPECT_EQ(log_buffer->h, 50);
  EXPECT_EQ(zoom_buffer->w, 49);
}

// ---- Whole-pixel enlargement ----

// Each pixel of `one` (the 1x picture) as a `scale` x `scale` block: what `target` must hold
// wherever it reaches. Returns the number of pixels that differ.
int count_not_enlarged(BITMAP *one, BITMAP *target, int scale) {
  int wrong = 0;
  for (int y = 0; y < target->h && y / scale < one->h; y++) {
    auto want = reinterpret_cast<const uint32_t *>(one->line[y / scale]);
    auto got = reinterpret_cast<const uint32_t *>(target->line[y]);
    for (int x = 0; x < target->w && x / scale < one->w; x++)
      wrong += got[x] != want[x / scale];
  }
  return wrong;
}

TEST_F(Presentation, EachStretchIsEnlargedByWholePixels) {
  struct Case {
    int stretch, scale;
    int target_w, target_h; // 0: the window's own size
  } cases[] = {
      {0, 2, 0, 0},
      {0, 3, 0, 0},
      {0, 4, 0, 0},
      {1, 2, 0, 0},
      {1, 3, 0, 0},
      {1, 4, 0, 0},
      {2, 2, 0, 0},
      {2, 3, 0, 0},
      {2, 4, 0, 0},
      {3, 2, 0, 0},
      {3, 4, 0, 0},
      {4, 2, 0, 0}, // no presentation of its own:
                    // doubled, then enlarged
      {2, 2, 700, 500},
      {1, 3, 50, 40},
      {0, 4, 1500, 900}, // a target smaller or larger than the window
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("Stretch " + std::to_string(c.stretch) + " at " + std::to_string(c.scale) + "x onto " +
                 std::to_string(c.target_w) + "x" + std::to_string(c.target_h));
    reset_settings();
    settings.Stretch = static_cast<int8_t>(c.stretch);
    make_buffers();
    int w1 = 0, h1 = 0, w = 0, h = 0;
    window_size(c.stretch, 1, w1, h1);
    window_size(c.stretch, c.scale, w, h);
    Bitmap one(32, w1, h1), target(32, c.target_w ? c.target_w : w, c.target_h ? c.target_h : h);
    clear_to_color(one.bmp, SENTINEL);
    clear_to_color(target.bmp, SENTINEL);
    present_scale = 1;
    present_frame_to(one.bmp);
    present_scale = c.scale;
    present_frame_to(target.bmp);
    present_scale = 1;
    EXPECT_EQ(count_not_enlarged(one.bmp, target.bmp, c.scale), 0);
    // Beyond the window nothing is written.
    int outside = 0;
    for (int y = 0; y < target.bmp->h; y++)
      for (int x = 0; x < target.bmp->w; x++)
        outside += (x >= w || y >= h) && getpixel(target.bmp, x, y) != SENTINEL;
    EXPECT_EQ(outside, 0);
    destroy_stretch_buffers();
    destroy_screen_buffers();
  }
}

// The picture made whole in memory and handed over in one blit shows exactly what writing it
// onto the target row by row shows, bands and the unshown last scaled row included, also from a
// picture whose repeated rows share their memory and from one made in the target's own rows (as
// on an X11 screen, where the blit then copies each row onto itself); a picture bitmap of another
// size falls back to the rows.
TEST_F(Presentation, APictureMadeInMemoryShowsWhatItsRowsShow) {
  for (int stretch = 0; stretch <= 3; stretch++)
    for (int scale = 1; scale <= MAX_WINDOW_SCALE; scale++) {
      SCOPED_TRACE("Stretch " + std::to_string(stretch) + " at " + std::to_string(scale) + "x");
      reset_settings();
      settings.Stretch = static_cast<int8_t>(stretch);
      make_buffers();
      int w = 0, h = 0, top = 0, pw = 0, rows = 0;
      window_size(stretch, scale, w, h);
      picture_place(stretch, scale, top, pw, rows);
      EXPECT_EQ(pw, w);
      EXPECT_LE(top + rows, h);
      Bitmap by_rows(32, w, h), whole(32, w, h), picture(32, pw, rows), odd(32, pw, rows - 1), fallback(32, w, h);
      Bitmap shared_rows(32, pw, rows), from_shared(32, w, h), in_target(32, pw, rows), own_rows(32, w, h);
      for (BITMAP *b : {by_rows.bmp, whole.bmp, picture.bmp, odd.bmp, fallback.bmp, shared_rows.bmp, from_shared.bmp,
                        in_target.bmp, own_rows.bmp})
        clear_to_color(b, SENTINEL);
      share_block_rows(shared_rows.bmp, stretch, scale);
      point_rows_into(in_target.bmp, own_rows.bmp, top);
      present_scale = scale;
      present_frame_to(by_rows.bmp);
      present_frame_through(picture.bmp, whole.bmp);
      present_frame_through(odd.bmp, fallback.bmp);
      present_frame_through(shared_rows.bmp, from_shared.bmp);
      present_frame_through(in_target.bmp, own_rows.bmp);
      present_scale = 1;
      EXPECT_EQ(differing_rows(by_rows.bmp, whole.bmp), 0);
      EXPECT_EQ(differing_rows(by_rows.bmp, from_shared.bmp), 0);
      EXPECT_EQ(differing_rows(by_rows.bmp, fallback.bmp), 0);
      EXPECT_EQ(differing_rows(by_rows.bmp, own_rows.bmp), 0);
      EXPECT_EQ(count_rows_not(own_rows.bmp, top + rows, top + rows, SENTINEL), top + rows < h ? 0 : w)
          << "the row below the picture made in the target's rows";
      EXPECT_EQ(count_rows_not(whole.bmp, top + rows, top + rows, SENTINEL), top + rows < h ? 0 : w)
          << "the row below the picture";
      destroy_stretch_buffers();
      destroy_screen_buffers();
    }
}

TEST_F(Presentation, AnEnlargedPictureKeepsToTheClipRectangle) {
  settings.Stretch = 2;
  make_buffers();
  Bitmap target(32, 1280, 960);
  clear_to_color(target.bmp, SENTINEL);
  set_clip_rect(target.bmp, 100, 200, 299, 399);
  present_scale = 2;
  present_frame_to(target.bmp);
  present_scale = 1;
  int inside_changed = 0, outside_changed = 0;
  for (int y = 0; y < 960; y++)
    for (int x = 0; x < 1280; x++) {
      bool inside = x >= 100 && x <= 299 && y >= 200 && y <= 399;
      (inside ? inside_changed : outside_changed) += getpixel(target.bmp, x, y) != SENTINEL;
    }
  EXPECT_EQ(outside_changed, 0);
  EXPECT_GT(inside_changed, 200 * 200 / 2);
}

TEST(WindowScale, TheScaleFollowsTheSettingAndTheDesktop) {
  struct Case {
    const char *name;
    int configured, stretch;
    bool full_screen;
    int desktop_w, desktop_h, scale;
  } cases[] = {
      {"640x480 fits twice on 1920x1080", 0, 1, false, 1920, 1080, 2},
      {"320x200 fits four times on 1920x1080", 0, 0, false, 1920, 1080, 4},
      {"4K takes four times 640x480", 0, 2, false, 3840, 2160, 4},
      {"2560x1440 takes twice (three times needs 1536 rows with the frame)", 0, 3, false, 2560, 1440, 2},
      {"1280x1024 leaves no room for 960 rows and a frame", 0, 1, false, 1280, 1024, 1},
      {"a desktop smaller than the window", 0, 1, false, 800, 600, 1},
      {"an unknown desktop", 0, 1, false, 0, 0, 1},
      {"full screen keeps the sizes monitors have modes for", 0, 1, true, 3840, 2160, 1},
      {"a chosen scale is taken as it is", 3, 1, false, 1920, 1080, 3},
      {"also in full screen", 2, 0, true, 640, 480, 2},
  };
  for (const Case &c : cases)
    EXPECT_EQ(window_scale_to_use(c.configured, c.stretch, c.full_screen, c.desktop_w, c.desktop_h), c.scale) << c.name;
  int w = 0, h = 0;
  window_size(1, 2, w, h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
  window_size(0, 3, w, h);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 600);
}

// ---- The 16-to-32-bit copy against Allegro's blit ----

// Allegro's global colour layout and conversion mode, restored after each test.
class ColourState : public testing::Test {
protected:
  void SetUp() override {
    saved_[0] = _rgb_r_shift_16;
    saved_[1] = _rgb_g_shift_16;
    saved_[2] = _rgb_b_shift_16;
    saved_[3] = _rgb_r_shift_32;
    saved_[4] = _rgb_g_shift_32;
    saved_[5] = _rgb_b_shift_32;
    conversion_ = get_color_conversion();
  }
  void TearDown() override {
    _rgb_r_shift_16 = saved_[0];
    _rgb_g_shift_16 = saved_[1];
    _rgb_b_shift_16 = saved_[2];
    _rgb_r_shift_32 = saved_[3];
    _rgb_g_shift_32 = saved_[4];
    _rgb_b_shift_32 = saved_[5];
    set_color_conversion(conversion_);
  }

public:
  // Where each channel sits in a 16-bit and a 32-bit pixel.
  struct Layout {
    int r16, g16, b16, r32, g32, b32;
  };
  static void use_layout(const Layout &l) {
    _rgb_r_shift_16 = l.r16;
    _rgb_g_shift_16 = l.g16;
    _rgb_b_shift_16 = l.b16;
    _rgb_r_shift_32 = l.r32;
    _rgb_g_shift_32 = l.g32;
    _rgb_b_shift_32 = l.b32;
  }

private:
  int saved_[6] = {};
  int conversion_ = 0;
};

// The layouts the fast copies take with their shifts as constants (red at the same end of both
// depths, and at opposite ends), and one they take with their shifts as variables.
const ColourState::Layout LAYOUTS[] = {
    {11, 5, 0, 16, 8, 0}, {0, 5, 11, 0, 8, 16}, {0, 5, 11, 16, 8, 0}, {11, 5, 0, 0, 8, 16}, {11, 5, 0, 8, 16, 24}};
const int CONVERSIONS[] = {COLORCONV_TOTAL, COLORCONV_TOTAL | COLORCONV_KEEP_TRANS, COLORCONV_TOTAL | COLORCONV_DITHER,
                           COLORCONV_NONE};

TEST_F(ColourState, Blit16To32GivesAllegrosPixelsForEvery16BitValue) {
  Bitmap all(16, 256, 256);
  for (int v = 0; v < 65536; v++)
    reinterpret_cast<uint16_t *>(all.bmp->line[v / 256])[v % 256] = static_cast<uint16_t>(v);
  for (const Layout &l : LAYOUTS) {
    for (int conversion : CONVERSIONS) {
      use_layout(l);
      set_color_conversion(conversion);
      Bitmap want(32, 256, 256), got(32, 256, 256);
      clear_to_color(want.bmp, SENTINEL);
      clear_to_color(got.bmp, SENTINEL);
      blit(all.bmp, want.bmp, 0, 0, 0, 0, 256, 256);
      blit_16_to_32(all.bmp, got.bmp, 0, 0, 0, 0, 256, 256);
      EXPECT_EQ(count_differences(want.bmp, got.bmp), 0)
          << "red shifts " << l.r16 << "/" << l.r32 << ", conversion " << conversion;
    }
  }
}

// The scaled pictures, widened and enlarged in one pass, give Allegro's own 16-to-32-bit pixels,
// each a block of the scale, in every layout of the two depths.
TEST_F(ColourState, TheScaledPicturesAreAllegrosPixelsEnlargedInEveryLayout) {
  for (const Layout &l : LAYOUTS)
    for (int stretch : {2, 3})
      for (int scale : {1, 2, 3}) {
        SCOPED_TRACE("red shifts " + std::to_string(l.r16) + "/" + std::to_string(l.r32) + ", Stretch " +
                     std::to_string(stretch) + " at " + std::to_string(scale) + "x");
        use_layout(l);
        set_color_conversion(COLORCONV_TOTAL);
        settings.Stretch = static_cast<int8_t>(stretch);
        ASSERT_EQ(create_stretch_buffers(), 0);
        ASSERT_EQ(create_screen_buffers(), 0);
        paint_frame(back_buffer);
        Bitmap want(32, 640, 400);
        expected_scaled(stretch == 2 ? scale_2xsai : scale_super2xsai, want.bmp);
        int top = 0, w = 0, rows = 0;
        picture_place(stretch, scale, top, w, rows);
        Bitmap picture(32, w, rows), target(32, w, top + rows);
        present_scale = scale;
        present_frame_through(picture.bmp, target.bmp);
        present_scale = 1;
        int wrong = 0;
        for (int y = 0; y < rows; y++)
          for (int x = 0; x < w; x++)
            wrong += getpixel(target.bmp, x, top + y) != getpixel(want.bmp, x / scale, y / scale);
        EXPECT_EQ(wrong, 0);
        destroy_stretch_buffers();
        destroy_screen_buffers();
        settings.Stretch = 0;
      }
}

// Both fast copies, each with its source and target depth.
struct Copy {
  const char *name;
  void (*copy)(BITMAP *, BITMAP *, int, int, int, int, int, int);
  int src_depth, dst_depth;
};
const Copy COPIES[] = {{"16 to 32", blit_16_to_32, 16, 32}, {"32 to 16", blit_32_to_16, 32, 16}};

TEST_F(ColourState, Blit32To16GivesAllegrosPixelsForEveryChannelValue) {
  // Each channel takes all 256 values across the three pictures, against other channels' values and
  // with an alpha byte that must be ignored.
  std::mt19937 rng(13);
  Bitmap all(32, 256, 256 * 3);
  for (int y = 0; y < 256 * 3; y++)
    for (int x = 0; x < 256; x++) {
      const uint32_t a = x, b = y % 256, c = (x * 7 + b * 13) & 255;
      const uint32_t rgb = y < 256 ? a << 16 | b << 8 | c : y < 512 ? c << 16 | a << 8 | b : b << 16 | c << 8 | a;
      reinterpret_cast<uint32_t *>(all.bmp->line[y])[x] = (rng() & 0xFF000000u) | rgb;
    }
  for (const Layout &l : LAYOUTS) {
    for (int conversion : CONVERSIONS) {
      use_layout(l);
      set_color_conversion(conversion);
      Bitmap want(16, 256, 256 * 3), got(16, 256, 256 * 3);
      clear_to_color(want.bmp, 0x1234);
      clear_to_color(got.bmp, 0x1234);
      blit(all.bmp, want.bmp, 0, 0, 0, 0, 256, 256 * 3);
      blit_32_to_16(all.bmp, got.bmp, 0, 0, 0, 0, 256, 256 * 3);
      EXPECT_EQ(count_differences(want.bmp, got.bmp), 0)
          << "red shifts " << l.r16 << "/" << l.r32 << ", conversion " << conversion;
    }
  }
}

TEST_F(ColourState, TheFastCopiesClipAsAllegroDoes) {
  struct Case {
    const char *name;
    int s_x, s_y, d_x, d_y, w, h;
    bool clip_rect; // the destination clips to (5,4)-(44,33)
  } cases[] = {
      {"inside", 3, 2, 7, 5, 20, 10, false},
      {"source off the left and top", -5, -3, 10, 10, 30, 20, false},
      {"source off the right and bottom", 30, 25, 0, 0, 30, 30, false},
      {"source one pixel past the right", 10, 0, 0, 0, 31, 5, false},
      {"destination off the left and top", 0, 0, -6, -4, 40, 30, false},
      {"destination off the right and bottom", 0, 0, 35, 30, 40, 30, false},
      {"wholly outside", 0, 0, 60, 0, 10, 10, false},
      {"empty", 0, 0, 0, 0, 0, 5, false},
      {"clip rectangle", 0, 0, 0, 0, 40, 30, true},
  };
  for (const Copy &copy : COPIES) {
    Bitmap src(copy.src_depth, 40, 30);
    std::mt19937 rng(5);
    for (int y = 0; y < 30; y++)
      for (int x = 0; x < 40; x++)
        putpixel(src.bmp, x, y, makecol_depth(copy.src_depth, rng() & 255, rng() & 255, rng() & 255));
    for (const Case &c : cases) {
      Bitmap want(copy.dst_depth, 50, 40), got(copy.dst_depth, 50, 40);
      clear_to_color(want.bmp, SENTINEL & 0xFFFF);
      clear_to_color(got.bmp, SENTINEL & 0xFFFF);
      if (c.clip_rect) {
        set_clip_rect(want.bmp, 5, 4, 44, 33);
        set_clip_rect(got.bmp, 5, 4, 44, 33);
      }
      blit(src.bmp, want.bmp, c.s_x, c.s_y, c.d_x, c.d_y, c.w, c.h);
      copy.copy(src.bmp, got.bmp, c.s_x, c.s_y, c.d_x, c.d_y, c.w, c.h);
      EXPECT_EQ(count_differences(want.bmp, got.bmp), 0) << copy.name << ": " << c.name;
    }
  }
}

TEST_F(ColourState, TheFastCopiesHandOtherDepthsToAllegro) {
  struct Case {
    int src_depth, dst_depth;
  } cases[] = {{16, 16}, {32, 32}, {32, 16}, {16, 32}, {16, 24}, {15, 32}, {32, 15}, {24, 16}};
  std::mt19937 rng(8);
  for (const Copy &copy : COPIES) {
    for (const Case &c : cases) {
      Bitmap src(c.src_depth, 20, 10), want(c.dst_depth, 20, 10), got(c.dst_depth, 20, 10);
      for (int y = 0; y < 10; y++)
        for (int x = 0; x < 20; x++)
          putpixel(src.bmp, x, y, makecol_depth(c.src_depth, rng() & 255, rng() & 255, rng() & 255));
      clear_bitmap(want.bmp);
      clear_bitmap(got.bmp);
      blit(src.bmp, want.bmp, 0, 0, 0, 0, 20, 10);
      copy.copy(src.bmp, got.bmp, 0, 0, 0, 0, 20, 10);
      EXPECT_EQ(count_differences(want.bmp, got.bmp), 0) << copy.name << ": " << c.src_depth << " to " << c.dst_depth;
    }
  }
}

} // namespace
