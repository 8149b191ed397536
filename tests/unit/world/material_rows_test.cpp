// The material's rows for the motion loops: every read through them is material_at's, inside the
// level and outside it, and a material image laid out otherwise is read through material_at.
#include "content/level.h"
#include "world/game_state.h"
#include "world/material.h"

#include "world_fixture.h"

#include <allegro.h>

#include <vector>

namespace {

using MaterialRowsTest = WorldTest;

void make_test_level() {
  make_level({
      "..........",
      "...#d.....",
      "..i.......",
      "......dd..",
      "#........j",
  });
}

// Whether every pixel of the level and a two-pixel band around it reads alike both ways.
bool reads_as_material_at(const MaterialRows &rows) {
  for (int y = -2; y < level.material->h + 2; y++)
    for (int x = -2; x < level.material->w + 2; x++)
      if (material_in(rows, x, y) != material_at(x, y))
        return false;
  return true;
}

TEST_F(MaterialRowsTest, ReadsThroughTheRowsAreTheMaterialsInsideAndOutside) {
  make_test_level();
  const MaterialRows rows = material_rows();
  ASSERT_NE(rows.row0, nullptr);
  EXPECT_EQ(rows.w, 10);
  EXPECT_EQ(rows.h, 5);
  EXPECT_TRUE(reads_as_material_at(rows));
  EXPECT_EQ(material_in(rows, -1, 0), -1);
  EXPECT_EQ(material_in(rows, 10, 4), -1);
  // A change to the image after the rows were made is read through them.
  set_image_pixel(level.material, 0, 0, MAT_OBJECT_SOLID);
  EXPECT_EQ(material_in(rows, 0, 0), MAT_OBJECT_SOLID);
}

TEST_F(MaterialRowsTest, AnImageWhoseRowsAreNotEvenlySpacedIsReadAsEver) {
  make_test_level();
  std::vector<unsigned char *> kept(level.material->line, level.material->line + level.material->h);
  // Rows 3 and 4 swapped: each row still holds its own pixels, but not where the spacing says.
  std::swap(level.material->line[3], level.material->line[4]);
  const MaterialRows rows = material_rows();
  EXPECT_EQ(rows.row0, nullptr);
  EXPECT_TRUE(reads_as_material_at(rows));
  for (int y = 0; y < level.material->h; y++)
    level.material->line[y] = kept[static_cast<size_t>(y)];
}

TEST_F(MaterialRowsTest, NoLevelReadsAsOutside) {
  const MaterialRows rows = material_rows();
  EXPECT_EQ(rows.row0, nullptr);
  EXPECT_EQ(material_in(rows, 0, 0), material_at(0, 0));
}

} // namespace
