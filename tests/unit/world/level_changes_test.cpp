// The log of the level's changed tiles: which tiles a rectangle marks, that every pixel the world
// changes lies in a marked tile, and that logging changes nothing the world computes.
#include "world/level_changes.h"

#include "battle_script.h"
#include "content/level.h"
#include "fixtures.h"
#include "record/replay.h"
#include "record/world_dump.h"
#include "world/game_state.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"

#include <allegro.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// The tests mark rectangles in the shared level_changes log and compare the tiles it lists, sorted
// because the order of marking does not matter. The log has to be begun with the image size before
// marking and stopped afterwards. The battle tests replay a recorded match on the real content,
// once to compare the marks with the pixels that changed and once to compare the world's digests
// with the log on and off.
std::vector<int32_t> marked_tiles() {
  std::vector<int32_t> t = level_changes.changed;
  std::sort(t.begin(), t.end());
  return t;
}

TEST(LevelChanges, ARectangleMarksTheTilesItTouchesWithinTheImages) {
  // 40 x 30 pixels: tiles of 16 make 3 columns (the last 8 wide) and 2 rows (the last 14 high).
  struct Row {
    const char *what;
    int x, y, w, h;
    // A tile's number is its row times 3 plus its column. The square at (32, 22) is cut off at the
    // level's edge and touches only column 2 of row 1, which is 1 * 3 + 2 = 5.
    std::vector<int32_t> tiles;
  } rows[] = {
      {"one pixel", 0, 0, 1, 1, {0}},
      {"a tile's last pixel", 15, 15, 1, 1, {0}},
      {"across a corner", 15, 15, 2, 2, {0, 1, 3, 4}},
      {"a hole's square at the far corner", 32, 22, 16, 16, {5}},
      {"half outside on the left and top", -8, -8, 16, 16, {0}},
      {"wholly outside", 40, 0, 16, 16, {}},
      {"left of the level", -16, 0, 16, 16, {}},
      {"empty", 5, 5, 0, 3, {}},
      {"the whole level and more", -100, -100, 1000, 1000, {0, 1, 2, 3, 4, 5}},
      {"far out, where x + w would wrap", 2147483600, 0, 100, 1, {}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // Beginning again starts each row with an empty log.
    level_changes_begin(40, 30);
    note_level_change(r.x, r.y, r.w, r.h);
    EXPECT_EQ(marked_tiles(), r.tiles);
  }
  level_changes_stop();
}

TEST(LevelChanges, ATileIsListedOnceAndClearingForgetsIt) {
  level_changes_begin(40, 30);
  note_level_change(0, 0, 4, 4);
  note_level_change(3, 3, 4, 4);
  EXPECT_EQ(level_changes.changed, (std::vector<int32_t>{0}));
  // Clearing has to drop the tile's mark as well as the list entry; with the mark left, the next
  // change to tile 0 would count as already listed.
  level_changes_clear();
  EXPECT_TRUE(level_changes.changed.empty());
  note_level_change(0, 0, 1, 1);
  EXPECT_EQ(level_changes.changed, (std::vector<int32_t>{0}));
  level_changes_stop();
  note_level_change(0, 0, 1, 1); // off: nothing, and no crash on the freed log
  EXPECT_TRUE(level_changes.changed.empty());
}

// A digging battle on the shipped content.
class LevelChangesInPlay : public ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    // The content is loaded by relative path, so the working directory has to be set first.
    std::filesystem::current_path(GRUBO_SOURCE_DIR "/content");
    char error[RECORDING_ERROR_BYTES];
    ASSERT_EQ(replay_load_content(error), 0) << error;
  }
};

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr int EXCHANGES = 1500;
#else
constexpr int EXCHANGES = 400;
#endif

// Makes a 32-bit copy of the bitmap, which the caller has to destroy.
BITMAP *copy_of(BITMAP *b) {
  BITMAP *c = create_bitmap_ex(32, b->w, b->h);
  blit(b, c, 0, 0, 0, 0, b->w, b->h);
  return c;
}

TEST_F(LevelChangesInPlay, EveryPixelTheWorldChangesLiesInAMarkedTile) {
  Recording r = battle_recording("Default", 8, EXCHANGES, 31);
  ReplayCursor cursor;
  char error[RECORDING_ERROR_BYTES];
  ASSERT_EQ(replay_start_match(r, cursor, error), 0) << error;
  level_changes_begin(level.image->w, level.image->h);
  // Sized once: marking never allocates.
  const int32_t *list_at = level_changes.changed.data();
  const size_t room = level_changes.changed.capacity();
  BITMAP *image = copy_of(level.image), *material = copy_of(level.material);
  int changed_pixels = 0, unmarked = 0;
  // Segments of 50 frames: the log is compared with what changed in each, then cleared.
  bool more = true;
  while (more) {
    // The count is tested before the next frame is replayed, so a full segment does not swallow a
    // frame. When the replay ends early, more turns false and the shorter last segment is still
    // compared.
    for (int i = 0; i < 50 && (more = replay_frame(r, cursor)); i++) {
      clear_sound_requests();
      game.frame_counter++;
    }
    for (int y = 0; y < image->h; y++)
      for (int x = 0; x < image->w; x++) {
        bool changed = getpixel(image, x, y) != getpixel(level.image, x, y) ||
                       getpixel(material, x, y) != getpixel(level.material, x, y);
        if (!changed)
          continue;
        changed_pixels++;
        int t = (y / LEVEL_TILE) * level_changes.columns + x / LEVEL_TILE;
        // The counter goes up for every unmarked pixel, but only the first five are reported in
        // detail.
        if (!level_changes.marked[static_cast<size_t>(t)] && unmarked++ < 5)
          ADD_FAILURE() << "pixel (" << x << "," << y << ") changed by frame " << game.frame_counter
                        << " in an unmarked tile";
      }
    level_changes_clear();
    // The copies become the new baseline. Without this, changes from earlier segments would be
    // found again after their marks were cleared.
    blit(level.image, image, 0, 0, 0, 0, image->w, image->h);
    blit(level.material, material, 0, 0, 0, 0, material->w, material->h);
  }
  // Guards against an empty proof: with no changed pixels there could be no unmarked ones either.
  EXPECT_GT(changed_pixels, 1000) << "the battle digs and scorches";
  EXPECT_EQ(unmarked, 0);
  EXPECT_EQ(level_changes.changed.data(), list_at);
  EXPECT_EQ(level_changes.changed.capacity(), room);
  destroy_bitmap(image);
  destroy_bitmap(material);
  level_changes_stop();
}

TEST_F(LevelChangesInPlay, ABattleComputesTheSameWithTheLogOnAsOff) {
  Recording r = battle_recording("Default", 8, EXCHANGES, 32);
  std::vector<uint64_t> digests[2];
  uint32_t images[2][2];
  // The same recording is played from its start twice, first with the log off and then with it on.
  for (int on = 0; on < 2; on++) {
    ReplayCursor cursor;
    char error[RECORDING_ERROR_BYTES];
    ASSERT_EQ(replay_start_match(r, cursor, error), 0) << error;
    if (on)
      level_changes_begin(level.image->w, level.image->h);
    while (replay_frame(r, cursor)) {
      digests[on].push_back(state_digest(game));
      clear_sound_requests();
      game.frame_counter++;
    }
    images[on][0] = image_crc(level.image);
    images[on][1] = image_crc(level.material);
    level_changes_stop();
  }
  // Equal digests would mean little if both replays stopped early, so the length is checked too:
  // 3001 frames for 1500 exchanges, 801 for 400.
  EXPECT_EQ(digests[0].size(), static_cast<size_t>(2 * EXCHANGES + 1));
  EXPECT_TRUE(digests[0] == digests[1]);
  // The level's pixels are compared on their own, by the checksums taken after the last frame.
  EXPECT_EQ(images[0][0], images[1][0]);
  EXPECT_EQ(images[0][1], images[1][1]);
}

} // namespace
