// The nine images beside the program: where they are found, cutting fire and holes, freeing.
#include "content/images.h"

#include "app/startup.h"

#include "content/level.h"
#include "fixtures.h"
#include "screen/buffers.h"

#include <allegro.h>
#include <loadpng.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Allegro's see-through colour for 32-bit bitmaps; the tests expect it wherever a sheet does not
// reach into a frame or stamp.
constexpr int MAGENTA = 0xFF00FF;

// A pixel colour that tells its coordinates apart: never magenta, never black.
int coded(int x, int y) { return ((x & 0xFFF) << 8 | (y & 0x3F) << 2 | 1) & 0x7FFFFF; }

// Keeps the program's directory apart from the working directory, so an image found by way of the
// working directory shows up as a mistake.
class Images : public ScratchDir {
protected:
  void SetUp() override {
    // The base fixture goes first, since path() is used right after it to build the directories.
    ScratchDir::SetUp();
    register_png_file_type();
    // The program file lives in "prog/"; the working directory is elsewhere.
    std::filesystem::create_directories(path("prog/data"));
    std::filesystem::create_directories(path("work"));
    images_set_directory(path("prog").c_str());
    std::filesystem::current_path(path("work"));
  }
  // The caller owns the returned bitmap and has to destroy it.
  BITMAP *coded_bitmap(int w, int h) {
    BITMAP *b = make_bitmap(w, h, 0);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        putpixel(b, x, y, coded(x, y));
    return b;
  }
  // A failed ASSERT leaves only this helper; the calling test carries on and then fails at its own
  // checks.
  void write_coded(const std::string &relative, int w, int h) {
    BITMAP *b = coded_bitmap(w, h);
    ASSERT_TRUE(save_image("prog/" + relative, b));
    destroy_bitmap(b);
  }
  void write_png(const std::string &relative, int w, int h) {
    BITMAP *b = make_bitmap(w, h, 0x123456);
    ASSERT_EQ(save_png(path("prog/" + relative).c_str(), b, nullptr), 0);
    destroy_bitmap(b);
  }
  // The sheets divide evenly into squares of 16: 144 pixels give the nine fire frames and 160 give
  // ten hole stamps.
  void write_all() {
    write_png("data/loading.png", 320, 200);
    write_coded("data/worm.bmp", 48, 64);
    write_coded("data/crosshair.bmp", 7, 7);
    write_coded("data/weapons.bmp", 70, 7);
    write_coded("data/special.bmp", 64, 16);
    write_coded("data/fire.bmp", 144, 16);
    write_coded("data/holes.bmp", 160, 16);
    write_coded("data/font.bmp", 512, 6);
    write_png("data/sniper.png", 49, 49);
  }
};

// `load` returns 0 on success and 1 on failure. `loaded` reads the global when it is called, so
// the same row serves before a load, after it and after freeing.
struct Loader {
  const char *file;
  int (*load)();
  bool (*loaded)();
};
const Loader loaders[] = {
    {"data/loading.png", load_loading_image, [] { return loading_image != nullptr; }},
    {"data/worm.bmp", load_worm_image, [] { return worm_image != nullptr; }},
    {"data/crosshair.bmp", load_crosshair_image, [] { return crosshair_image != nullptr; }},
    {"data/weapons.bmp", load_weapons_image, [] { return weapons_image != nullptr; }},
    {"data/special.bmp", load_special_image, [] { return special_image != nullptr; }},
    {"data/fire.bmp", load_fire_frames, [] { return fire_frames[0] != nullptr && fire_frames[8] != nullptr; }},
    {"data/holes.bmp", load_hole_stamps, [] { return hole_stamp_count > 0; }},
    {"data/font.bmp", load_font_image, [] { return font_image != nullptr; }},
    {"data/sniper.png", load_sniper_image, [] { return sniper_image != nullptr; }},
};

TEST_F(Images, EachLoaderFindsItsFileBesideTheProgram) {
  write_all();
  for (const Loader &l : loaders) {
    EXPECT_EQ(l.load(), 0) << l.file;
    EXPECT_TRUE(l.loaded()) << l.file;
  }
  EXPECT_EQ(worm_image->w, 48);
  EXPECT_EQ(worm_image->h, 64);
  EXPECT_EQ(bitmap_color_depth(worm_image), 32);
  // Row 48 lies in the lower part of the sheet, so a flipped or shortened image would give another
  // colour. The expected value is 5 << 8 | 48 << 2 | 1 = 1473.
  EXPECT_EQ(getpixel(worm_image, 5, 48), coded(5, 48));
  // The mask drops the top byte, which may hold alpha in an image that came from a PNG.
  EXPECT_EQ(getpixel(loading_image, 0, 0) & 0xFFFFFF, 0x123456);
}

TEST_F(Images, AMissingFileFailsAndKeepsNothing) {
  for (const Loader &l : loaders) {
    EXPECT_EQ(l.load(), 1) << l.file;
    EXPECT_FALSE(l.loaded()) << l.file;
  }
  // The same files in the working directory are not the program's.
  std::filesystem::create_directories("data");
  ASSERT_TRUE(write_bmp("work/data/worm.bmp", 8, 8, 1));
  EXPECT_EQ(load_worm_image(), 1);
}

// A failed load must not leave the earlier image in place: the pointer becomes null instead of
// showing a picture whose file is gone.
TEST_F(Images, ANewLoadReplacesTheOldImage) {
  write_all();
  ASSERT_EQ(load_worm_image(), 0);
  std::filesystem::remove(path("prog/data/worm.bmp"));
  EXPECT_EQ(load_worm_image(), 1);
  EXPECT_EQ(worm_image, nullptr);
}

TEST_F(Images, FileNamesMatchWithoutRegardToCase) {
  // This removes a directory only while it is empty, so it has to run before any image is written
  // there.
  std::filesystem::remove(path("prog/data"));
  ASSERT_TRUE(write_bmp("prog/DATA/Worm.BMP", 8, 8, 1));
  EXPECT_EQ(load_worm_image(), 0);
}

// The 255 limit holds even though the buffer has room for 512. The directory, a slash, 200
// letters, another slash and 60 more come to at least 262 characters.
TEST_F(Images, PathsLongerThan255AreRefused) {
  std::string deep = path("prog") + "/" + std::string(200, 'd');
  images_set_directory(deep.c_str());
  char out[512];
  EXPECT_EQ(image_path("data/worm.bmp", out, sizeof out), 0);
  EXPECT_EQ(std::string(out), deep + "/data/worm.bmp");
  EXPECT_EQ(image_path(std::string(60, 'x').c_str(), out, sizeof out), 1);
  // The long directory was never created, so no image can be loaded from it.
  EXPECT_EQ(load_worm_image(), 1);
}

TEST_F(Images, TheProgramPathComesFromTheRunningProgram) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  // readlink does not terminate the string, which is why one byte of the buffer was held back.
  exe[n] = 0;
  std::string dir = std::filesystem::path(exe).parent_path().string() + "/";
  // The path passed in leads nowhere; the expected result comes from the running program's own
  // location instead.
  images_set_program_path("some/other/place/prog");
  char out[512];
  // 13 is the length of "data/worm.bmp"; `dir` already ends in a slash.
  if (dir.size() + 13 > 255)
    GTEST_SKIP() << "the test program's own path is too long";
  ASSERT_EQ(image_path("data/worm.bmp", out, sizeof out), 0);
  EXPECT_EQ(std::string(out), dir + "data/worm.bmp");
}

// Frame n starts at column 16 * n of the sheet, so pixel (3, 2) of frame 2 must be pixel (35, 2)
// of the file.
TEST_F(Images, FireFramesAreCutEverySixteenPixels) {
  write_coded("data/fire.bmp", 144, 16);
  ASSERT_EQ(load_fire_frames(), 0);
  for (int n = 0; n < FIRE_FRAMES; n++) {
    ASSERT_NE(fire_frames[n], nullptr);
    EXPECT_EQ(fire_frames[n]->w, 16);
    EXPECT_EQ(fire_frames[n]->h, 16);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++)
        ASSERT_EQ(getpixel(fire_frames[n], x, y), coded(16 * n + x, y)) << n << " " << x << "," << y;
  }
}

// Frame 2 starts at column 32 and the sheet ends at 39, so its columns 0 to 7 are covered and 8
// onward are not. Row 9 is the last covered row. Missing frames still exist as bitmaps.
TEST_F(Images, ANarrowFireImageLeavesTheUncoveredFramesSeeThrough) {
  write_coded("data/fire.bmp", 40, 10);
  ASSERT_EQ(load_fire_frames(), 0);
  EXPECT_EQ(getpixel(fire_frames[2], 7, 9), coded(39, 9));
  EXPECT_EQ(getpixel(fire_frames[2], 8, 0), MAGENTA);
  EXPECT_EQ(getpixel(fire_frames[0], 0, 10), MAGENTA);
  for (int n = 3; n < FIRE_FRAMES; n++)
    EXPECT_EQ(getpixel(fire_frames[n], 0, 0), MAGENTA) << n;
}

// The count is the width divided by 16, rounded up and limited to 255: 170 gives 11, 15 gives 1,
// and 4096 would give 256 but stays at 255. Number 255 is therefore never a valid stamp.
TEST_F(Images, HoleStampsPerWidth) {
  struct Row {
    int width, stamps;
  } rows[] = {{4096, 255}, {16, 1}, {170, 11}, {160, 10}, {15, 1}, {4080, 255}, {4064, 254}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.width);
    TearDown();
    SetUp();
    write_coded("data/holes.bmp", r.width, 16);
    ASSERT_EQ(load_hole_stamps(), 0);
    EXPECT_EQ(hole_stamp_count, r.stamps);
    EXPECT_NE(hole_stamp(r.stamps - 1), nullptr);
    EXPECT_EQ(hole_stamp(r.stamps), nullptr);
    EXPECT_EQ(hole_stamp(-1), nullptr);
    EXPECT_EQ(hole_stamp(255), nullptr);
    EXPECT_EQ(hole_stamp(1 << 30), nullptr);
  }
}

TEST_F(Images, HoleStampContentAndThePartlyCoveredLastOne) {
  write_coded("data/holes.bmp", 170, 12);
  ASSERT_EQ(load_hole_stamps(), 0);
  ASSERT_EQ(hole_stamp_count, 11);
  for (int n = 0; n < 11; n++)
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) {
        // The last stamp starts at column 160 and gets just 10 columns of the sheet; rows 12 to 15
        // are uncovered in every stamp.
        bool covered = 16 * n + x < 170 && y < 12;
        ASSERT_EQ(getpixel(hole_stamp(n), x, y), covered ? coded(16 * n + x, y) : MAGENTA)
            << "stamp " << n << " at " << x << "," << y;
      }
}

TEST_F(Images, EachLifetimeReleasesOnlyItsOwnAndMayRepeat) {
  write_all();
  for (const Loader &l : loaders)
    ASSERT_EQ(l.load(), 0) << l.file;
  ASSERT_EQ(create_screen_buffers(), 0);
  // Level directories are looked up from the working directory, unlike the images, hence "work/"
  // here.
  ASSERT_TRUE(write_bmp("work/lev/L/back.bmp", 8, 8, 0));
  ASSERT_TRUE(write_bmp("work/lev/L/level.bmp", 8, 8, 0));
  ASSERT_TRUE(write_bmp("work/lev/L/material.bmp", 8, 8, 0));
  ASSERT_EQ(load_level("L"), 0);
  free_images();
  for (const Loader &l : loaders)
    EXPECT_FALSE(l.loaded()) << l.file;
  for (BITMAP *b : fire_frames)
    EXPECT_EQ(b, nullptr);
  for (BITMAP *b : hole_stamps)
    EXPECT_EQ(b, nullptr);
  EXPECT_EQ(hole_stamp(0), nullptr);
  // The images go with free_images; the level and the buffers have lifetimes of their own.
  EXPECT_NE(level.background, nullptr);
  EXPECT_NE(back_buffer, nullptr);
  release_display_resources();
  EXPECT_EQ(level.background, nullptr);
  EXPECT_EQ(back_buffer, nullptr);
  EXPECT_EQ(log_buffer, nullptr);
  // The second call finds everything already released and must do nothing; the same goes for
  // free_images.
  release_display_resources();
  free_images();
}

TEST_F(Images, FreeingWithNothingLoadedIsSafe) {
  free_images();
  free_images();
  EXPECT_EQ(worm_image, nullptr);
}

} // namespace
