// Loading a level directory: its images, forces, start points, failures and refused names.
#include "content/level.h"

#include "core/config.h"
#include "fixtures.h"

#include <allegro.h>
#include <loadpng.h>

#include <string>

namespace {

// Levels are written below "lev/" in the scratch directory, which is where load_level looks for
// the name it is given.
class LevelLoading : public ScratchDir {
protected:
  // The three default images, with different colours so each can be told apart.
  void write_default_images(const std::string &dir, int w = 40, int h = 30) {
    ASSERT_TRUE(write_bmp(dir + "/back.bmp", w, h, 0x102030));
    ASSERT_TRUE(write_bmp(dir + "/level.bmp", w, h, 0xFF00FF));
    ASSERT_TRUE(write_bmp(dir + "/material.bmp", w, h, 0x808080));
  }
};

// Without a level.cfg the names back.bmp, level.bmp and material.bmp apply, along with one start
// point at (10, 10) and forces of 1000.
TEST_F(LevelLoading, DefaultImagesWithoutAConfigurationFile) {
  write_default_images("lev/Plain");
  ASSERT_EQ(load_level("Plain"), 0);
  ASSERT_NE(level.background, nullptr);
  ASSERT_NE(level.image, nullptr);
  ASSERT_NE(level.material, nullptr);
  EXPECT_EQ(level.start_point_count, 1);
  EXPECT_EQ(level.start_points[0].x, 10);
  EXPECT_EQ(level.start_points[0].y, 10);
  EXPECT_EQ(level.JumperForce, 1000);
  EXPECT_EQ(level.KickerForce, 1000);
  EXPECT_EQ(level.Width, 40);
  EXPECT_EQ(level.Height, 30);
  // Each image is the file its key names, in 32-bit 0xRRGGBB.
  EXPECT_EQ(bitmap_color_depth(level.material), 32);
  EXPECT_EQ(getpixel(level.background, 0, 0), 0x102030);
  EXPECT_EQ(getpixel(level.image, 5, 5), 0xFF00FF);
  // (39, 29) is the last pixel of a 40 by 30 image, so the whole picture has to be there.
  EXPECT_EQ(getpixel(level.material, 39, 29), 0x808080);
}

TEST_F(LevelLoading, TheLevelFileNamesImagesForcesAndStartPoints) {
  ASSERT_TRUE(write_bmp("lev/Cave/sky.bmp", 64, 48, 0x000011));
  ASSERT_TRUE(write_bmp("lev/Cave/ground.bmp", 64, 48, 0x000022));
  ASSERT_TRUE(write_bmp("lev/Cave/stuff.bmp", 64, 48, 0x000033));
  // StartY2 is left out on purpose: the third start point takes its x of 5 from the file and its y
  // from the default of 10. A negative force is kept as it is.
  write_file("lev/Cave/level.cfg", "[Map]\nBack = sky.bmp\nLevel = ground.bmp\nMaterial = stuff.bmp\n"
                                   "NumStartPoints = 3\nStartX0 = 1\nStartY0 = 2\nStartX1 = 3\nStartY1 = 4\n"
                                   "StartX2 = 5\n[Physics]\nJumperForce = 1500\nKickerForce = -2500\n");
  ASSERT_EQ(load_level("Cave"), 0);
  EXPECT_EQ(getpixel(level.background, 0, 0), 0x11);
  EXPECT_EQ(getpixel(level.image, 0, 0), 0x22);
  EXPECT_EQ(getpixel(level.material, 0, 0), 0x33);
  EXPECT_EQ(level.Width, 64);
  EXPECT_EQ(level.Height, 48);
  EXPECT_EQ(level.JumperForce, 1500);
  EXPECT_EQ(level.KickerForce, -2500);
  ASSERT_EQ(level.start_point_count, 3);
  const StartPoint expected[3] = {{1, 2}, {3, 4}, {5, 10}};
  for (int n = 0; n < 3; n++) {
    EXPECT_EQ(level.start_points[n].x, expected[n].x) << n;
    EXPECT_EQ(level.start_points[n].y, expected[n].y) << n;
  }
}

// The other two images are 30 by 40. They may differ from the background without making the load
// fail, and they have no say in Width or Height.
TEST_F(LevelLoading, SizeComesFromTheBackground) {
  ASSERT_TRUE(write_bmp("lev/Odd/back.bmp", 50, 20, 0));
  ASSERT_TRUE(write_bmp("lev/Odd/level.bmp", 30, 40, 0));
  ASSERT_TRUE(write_bmp("lev/Odd/material.bmp", 30, 40, 0));
  ASSERT_EQ(load_level("Odd"), 0);
  EXPECT_EQ(level.Width, 50);
  EXPECT_EQ(level.Height, 20);
}

TEST_F(LevelLoading, APngBackgroundLoads) {
  // Allegro chooses its image loader by file extension, so PNG must be registered before the level
  // is loaded.
  register_png_file_type();
  write_default_images("lev/Png");
  BITMAP *b = make_bitmap(40, 30, 0x00A0B0);
  ASSERT_EQ(save_png(path("lev/Png/back.png").c_str(), b, nullptr), 0);
  destroy_bitmap(b);
  // back.bmp is still in the directory with another colour, so the pixel check also shows that the
  // file named by the key was used.
  write_file("lev/Png/level.cfg", "[Map]\nBack = back.png\n");
  ASSERT_EQ(load_level("Png"), 0);
  EXPECT_EQ(getpixel(level.background, 3, 3) & 0xFFFFFF, 0x00A0B0);
}

TEST_F(LevelLoading, KeysMissingFromTheLevelFileComeFromTheSettingsFile) {
  write_default_images("lev/Plain");
  write_file("Grubo!.cfg", "[Map]\nNumStartPoints = 2\nStartX1 = 77\n[Physics]\nKickerForce = 5\n");
  write_file("lev/Plain/level.cfg", "[Physics]\nKickerForce = 6\n");
  // The settings file has to be set before the load, because the level's keys are looked up during
  // it.
  config_set_main("Grubo!.cfg");
  ASSERT_EQ(load_level("Plain"), 0);
  EXPECT_EQ(level.start_point_count, 2);
  EXPECT_EQ(level.start_points[1].x, 77);
  // Both files set KickerForce, and the level's own file wins.
  EXPECT_EQ(level.KickerForce, 6);
}

// The number of start points is held between 0 and 16, whatever the file asks for.
TEST_F(LevelLoading, StartPointCounts) {
  struct Row {
    int configured, loaded;
  } rows[] = {{0, 0}, {16, 16}, {17, 16}, {1000, 16}, {-4, 0}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.configured);
    TearDown();
    SetUp();
    write_default_images("lev/Many");
    std::string text = "[Map]\nNumStartPoints = " + std::to_string(r.configured) + "\n";
    // Twenty points are written, more than the 16 kept, so a short result cannot come from missing
    // keys. The last one kept has x = 100 + 15 = 115.
    for (int n = 0; n < 20; n++)
      text += "StartX" + std::to_string(n) + " = " + std::to_string(100 + n) + "\n";
    write_file("lev/Many/level.cfg", text);
    ASSERT_EQ(load_level("Many"), 0);
    EXPECT_EQ(level.start_point_count, r.loaded);
    for (int n = 0; n < r.loaded; n++) {
      EXPECT_EQ(level.start_points[n].x, 100 + n);
      EXPECT_EQ(level.start_points[n].y, 10);
    }
  }
}

// A complete level is loaded first, so the failure has to clear that one as well and not just the
// images of the broken level. Each of the three files takes its turn as the missing one.
TEST_F(LevelLoading, AMissingImageLeavesNothingLoaded) {
  const char *files[] = {"back.bmp", "level.bmp", "material.bmp"};
  for (const char *missing : files) {
    SCOPED_TRACE(missing);
    TearDown();
    SetUp();
    write_default_images("lev/Broken");
    write_default_images("lev/Good");
    ASSERT_EQ(load_level("Good"), 0);
    std::remove(path(std::string("lev/Broken/") + missing).c_str());
    EXPECT_EQ(load_level("Broken"), 1);
    EXPECT_EQ(level.background, nullptr);
    EXPECT_EQ(level.image, nullptr);
    EXPECT_EQ(level.material, nullptr);
  }
}

// The other two images are readable, yet they must not stay loaded: a level is either complete or
// absent.
TEST_F(LevelLoading, AnUnreadableImageIsAFailure) {
  write_default_images("lev/Junk");
  write_file("lev/Junk/material.bmp", "not an image at all");
  EXPECT_EQ(load_level("Junk"), 1);
  EXPECT_EQ(level.background, nullptr);
  EXPECT_EQ(level.image, nullptr);
  EXPECT_EQ(level.material, nullptr);
}

// The name passed in, the directories, the image files, level.cfg and the keys inside it all
// differ in case from what is asked for.
TEST_F(LevelLoading, DirectoryAndFileNamesMatchWithoutRegardToCase) {
  ASSERT_TRUE(write_bmp("LEV/Hills/Back.BMP", 8, 8, 1));
  ASSERT_TRUE(write_bmp("LEV/Hills/LEVEL.bmp", 8, 8, 2));
  ASSERT_TRUE(write_bmp("LEV/Hills/material.BMP", 8, 8, 3));
  write_file("LEV/Hills/Level.CFG", "[map]\nnumstartpoints = 2\n");
  ASSERT_EQ(load_level("hills"), 0);
  EXPECT_EQ(level.start_point_count, 2);
  EXPECT_EQ(getpixel(level.image, 0, 0), 2);
}

TEST_F(LevelLoading, NamesThatAreNotOneDirectoryAreRefusedWithoutOpeningAnything) {
  write_default_images("lev/Good");
  // This copy makes "../Good" lead to a real level, so the refusal must come from the name and not
  // from a missing directory. The directory with the 21-letter name exists for the same reason.
  write_default_images("Good");
  write_default_images("lev/abcdefghijklmnopqrstu");
  write_file("Player.cfg", "[Map]\nNumStartPoints = 5\n");
  const char *names[] = {"",      ".",   "..", "...",  "/",        "../Good",
                         "Good/", "a/b", "\\", "a\\b", "..\\Good", "abcdefghijklmnopqrstu"};
  for (const char *name : names) {
    SCOPED_TRACE(name);
    // Set again for every name, so that the check at the end of the round starts from a known
    // override file.
    config_set_override("Player.cfg");
    EXPECT_FALSE(level_name_is_safe(name));
    EXPECT_EQ(load_level(name), 1);
    EXPECT_EQ(level.background, nullptr);
    // The override file is still the one before: no level file was opened.
    EXPECT_EQ(config_int("Map", "NumStartPoints", 0), 5);
  }
  EXPECT_EQ(load_level(nullptr), 1);
  // The accepted names mark the edges of the rule: dots are fine as long as there is something
  // else too, and 20 characters still fit where 21 do not.
  for (const char *name : {"Good", "a.b", "..x", "abcdefghijklmnopqrst"})
    EXPECT_TRUE(level_name_is_safe(name)) << name;
}

// Freeing sets the three pointers to null, and that is what lets the second call find nothing to
// destroy.
TEST_F(LevelLoading, FreeingTwiceIsSafe) {
  write_default_images("lev/Plain");
  ASSERT_EQ(load_level("Plain"), 0);
  free_level();
  EXPECT_EQ(level.background, nullptr);
  EXPECT_EQ(level.image, nullptr);
  EXPECT_EQ(level.material, nullptr);
  free_level();
  // Loading again replaces the level without leaking the old images.
  ASSERT_EQ(load_level("Plain"), 0);
  ASSERT_EQ(load_level("Plain"), 0);
}

} // namespace
