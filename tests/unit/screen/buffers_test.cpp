// The off-screen drawing buffers: sizes and depths per presentation, releasing them once.
#include "screen/buffers.h"

#include "core/settings.h"
#include "fixtures.h"

#include <allegro.h>

namespace {

using Buffers = ScratchDir;

// A null bitmap ends only this helper, before its fields are read; the calling test carries on.
void expect_bitmap(BITMAP *b, int w, int h, int depth, const char *name) {
  ASSERT_NE(b, nullptr) << name;
  EXPECT_EQ(b->w, w) << name;
  EXPECT_EQ(b->h, h) << name;
  EXPECT_EQ(bitmap_color_depth(b), depth) << name;
}

TEST_F(Buffers, ScreenBuffersHaveTheirFixedSizes) {
  ASSERT_EQ(create_screen_buffers(), 0);
  expect_bitmap(back_buffer, 320, 200, 32, "back_buffer");
  expect_bitmap(view_buffer, 320, 150, 32, "view_buffer");
  expect_bitmap(log_buffer, 320, 50, 32, "log_buffer");
  expect_bitmap(zoom_buffer, 49, 49, 32, "zoom_buffer");
  // Allegro does not clear a new bitmap's memory, so zero pixels show that creation blanked the
  // log; the first other pixel ends the test.
  for (int y = 0; y < 50; y++)
    for (int x = 0; x < 320; x++)
      ASSERT_EQ(getpixel(log_buffer, x, y), 0) << x << "," << y;
  destroy_screen_buffers();
  EXPECT_EQ(back_buffer, nullptr);
  EXPECT_EQ(view_buffer, nullptr);
  EXPECT_EQ(log_buffer, nullptr);
  EXPECT_EQ(zoom_buffer, nullptr);
  // A second release, now with all four pointers null, must do no harm.
  destroy_screen_buffers();
}

TEST_F(Buffers, StretchBuffersPerPresentation) {
  // Stretch 2 and 3 pair a 16-bit 320x200 buffer with a scaled one twice its size each way; 4 and
  // -1 expect the same buffer as 1.
  struct Row {
    int stretch;
    int stretch_w, stretch_h, stretch_depth; // 0 width: no buffer
    bool scaled;
  } rows[] = {
      {0, 0, 0, 0, false},     {1, 640, 400, 32, false}, {2, 320, 200, 16, true},
      {3, 320, 200, 16, true}, {4, 640, 400, 32, false}, {-1, 640, 400, 32, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.stretch);
    settings.Stretch = static_cast<int8_t>(r.stretch);
    ASSERT_EQ(create_stretch_buffers(), 0);
    if (r.stretch_w)
      expect_bitmap(stretch_buffer, r.stretch_w, r.stretch_h, r.stretch_depth, "stretch_buffer");
    else
      EXPECT_EQ(stretch_buffer, nullptr);
    if (r.scaled)
      expect_bitmap(scaled_buffer, 640, 400, 16, "scaled_buffer");
    else
      EXPECT_EQ(scaled_buffer, nullptr);
    // Released on each pass so that row 4, which expects no scaled_buffer, cannot meet the one
    // made for row 3.
    destroy_stretch_buffers();
    EXPECT_EQ(stretch_buffer, nullptr);
    EXPECT_EQ(scaled_buffer, nullptr);
    destroy_stretch_buffers();
  }
}

} // namespace
