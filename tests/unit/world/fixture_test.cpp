// The text-drawn test levels themselves: what a test reads back is what its rows say.
#include "world_fixture.h"

#include "content/level.h"
#include "world/game_state.h"
#include "world/material.h"

// Draws a small level as text and reads it back as material bits, image colours and start points,
// then checks that writing outside the level is harmless.
TEST_F(WorldTest, TextRowsBecomeMaterialImageAndStartPoints) {
  make_level({
      "S..d",
      ".#if",
      "jk.S",
  });
  EXPECT_EQ(level.Width, 4);
  EXPECT_EQ(level.Height, 3);
  EXPECT_EQ(material_at(0, 0), 0);
  EXPECT_EQ(material_at(3, 0), MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID | MAT_DIGGABLE);
  EXPECT_EQ(material_at(1, 1), MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID);
  EXPECT_EQ(material_at(2, 1) & MAT_HOOK_GRIP, 0);
  EXPECT_EQ(material_at(3, 1), MAT_WORM_SOLID);
  // Masked, because only the jumper and kicker bits are checked for j and k, not what else they
  // carry.
  EXPECT_EQ(material_at(0, 2) & MAT_JUMPER, MAT_JUMPER);
  EXPECT_EQ(material_at(1, 2) & MAT_KICKER, MAT_KICKER);
  EXPECT_EQ(material_at(-1, 0), -1) << "outside the level every bit is set";
  EXPECT_EQ(material_at(4, 0), -1);
  EXPECT_EQ(image_pixel(level.image, 0, 0), SEE_THROUGH);
  EXPECT_EQ(image_pixel(level.image, 3, 0), LEVEL_DIRT);
  // Start points are numbered row by row from the top, so the S at (0, 0) comes before the one at
  // (3, 2).
  ASSERT_EQ(level.start_point_count, 2);
  EXPECT_EQ(level.start_points[0].x, 0);
  EXPECT_EQ(level.start_points[1].x, 3);
  EXPECT_EQ(level.start_points[1].y, 2);
  set_image_pixel(level.material, 9, 9, 0); // outside: nothing happens
  set_image_pixel(level.material, 3, 0, 0);
  EXPECT_EQ(material_at(3, 0), 0);
}
