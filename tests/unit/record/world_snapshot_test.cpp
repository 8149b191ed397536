// The history of world snapshots: a restore gives back the world and the level exactly as they
// stood, from before or after, through passes and thinning; forgetting makes room for frames
// that run differently.
#include "record/world_snapshot.h"

#include "battle_script.h"
#include "content/level.h"
#include "fixtures.h"
#include "record/replay.h"
#include "record/world_dump.h"
#include "world/frame.h"
#include "world/level_changes.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"

#include <allegro.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace {

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr int EXCHANGES = 1200;
#else
constexpr int EXCHANGES = 300;
#endif

// What a world is at one frame: its digest and its two changing images.
struct Seen {
  uint64_t digest;
  uint32_t image, material;
  bool operator==(const Seen &) const = default;
};

Seen seen_now() { return Seen{state_digest(game), image_crc(level.image), image_crc(level.material)}; }

class History : public ScratchDir {
protected:
  Recording r;
  ReplayCursor cursor;
  WorldHistory h;

  void SetUp() override {
    ScratchDir::SetUp();
    std::filesystem::current_path(GRUBO_SOURCE_DIR "/content");
    char error[RECORDING_ERROR_BYTES];
    ASSERT_EQ(replay_load_content(error), 0) << error;
    r = battle_recording("Default", 8, EXCHANGES, 57);
    ASSERT_EQ(replay_start_match(r, cursor, error), 0) << error;
  }
  void TearDown() override {
    history_end(h);
    ScratchDir::TearDown();
  }

  bool step() {
    if (!replay_frame(r, cursor))
      return false;
    clear_sound_requests();
    game.frame_counter++;
    return true;
  }
  // Runs to `frame`, passing the snapshots on the way, as a re-run after a seek does.
  void run_to(int32_t frame) {
    while (game.frame_counter < frame && step()) {
      int next = h.base + 1;
      if (next < static_cast<int>(h.snapshots.size()) &&
          h.snapshots[static_cast<size_t>(next)].frame == game.frame_counter)
        history_pass(h, next);
    }
  }
  // A snapshot every `every` frames to the recording's end; what each one saw, by frame.
  std::map<int32_t, Seen> take_all(int every) {
    std::map<int32_t, Seen> at;
    at[game.frame_counter] = seen_now();
    while (step())
      if (game.frame_counter % every == 0) {
        EXPECT_EQ(history_take(h, cursor), 0);
        at[game.frame_counter] = seen_now();
      }
    return at;
  }
};

TEST_F(History, ARestoreGivesBackTheWorldAndTheLevelFromBeforeAndAfter) {
  ASSERT_EQ(history_begin(h, cursor), 0);
  std::map<int32_t, Seen> at = take_all(100);
  ASSERT_EQ(h.snapshots.size(), at.size());
  const Seen end = seen_now();
  ASSERT_NE(end.image, at.begin()->second.image) << "the battle changes the level";
  // Back and forth, and each time on to the next snapshot's frame through a pass.
  const int order[] = {static_cast<int>(at.size()) - 1, 3, 0, 5, 4, 1, 2, static_cast<int>(at.size()) / 2};
  for (int k : order) {
    SCOPED_TRACE(k);
    history_restore(h, k, cursor);
    int32_t frame = h.snapshots[static_cast<size_t>(k)].frame;
    EXPECT_EQ(game.frame_counter, frame);
    EXPECT_EQ(seen_now(), at[frame]);
    if (k + 1 < static_cast<int>(h.snapshots.size())) {
      run_to(frame + 100);
      EXPECT_EQ(h.base, k + 1);
      EXPECT_EQ(seen_now(), at[frame + 100]);
    }
  }
  // From partway between two snapshots back to one, and on to the very end.
  history_restore(h, 2, cursor);
  run_to(h.snapshots[2].frame + 37);
  history_restore(h, 1, cursor);
  EXPECT_EQ(seen_now(), at[h.snapshots[1].frame]);
  run_to(1 << 30);
  EXPECT_EQ(seen_now(), end);
}

TEST_F(History, ARestoreKeepsWhomThePeerFollowsAndTheCursorItWasTakenWith) {
  ASSERT_EQ(history_begin(h, cursor), 0);
  run_to(41);
  ASSERT_EQ(history_take(h, cursor), 0);
  ReplayCursor at_41 = cursor;
  run_to(90);
  view.local_slot = 5;
  ReplayCursor c{};
  history_restore(h, 1, c);
  EXPECT_EQ(view.local_slot, 5);
  EXPECT_EQ(c.exchange, at_41.exchange);
  EXPECT_EQ(memcmp(c.table, at_41.table, sizeof c.table), 0);
}

TEST_F(History, ASnapshotIsTakenOnlyBeyondTheLastWithTheWorldStandingOnIt) {
  ASSERT_EQ(history_begin(h, cursor), 0);
  EXPECT_EQ(history_take(h, cursor), -1) << "the first snapshot's own frame";
  run_to(10);
  ASSERT_EQ(history_take(h, cursor), 0);
  run_to(20);
  history_restore(h, 0, cursor);
  run_to(5);
  EXPECT_EQ(history_take(h, cursor), -1) << "the world stands on an earlier snapshot";
  EXPECT_EQ(h.snapshots.size(), 2u);
}

TEST_F(History, ThinningKeepsItWithinItsLimitAndEveryKeptSnapshotExact) {
  // Room for a dozen state records, the level once and about as much of its changes.
  const int64_t limit = 12 * static_cast<int64_t>(sizeof(GameState)) + (4 << 20);
  ASSERT_EQ(history_begin(h, cursor, limit), 0);
  std::map<int32_t, Seen> at;
  at[0] = seen_now();
  int dropped = 0;
  while (step())
    if (game.frame_counter % 40 == 0) {
      ASSERT_EQ(history_take(h, cursor), 0);
      at[game.frame_counter] = seen_now();
      dropped += history_thin(h);
      EXPECT_LE(history_bytes(h), limit);
    }
  EXPECT_GT(dropped, 0);
  EXPECT_EQ(h.snapshots.front().frame, 0) << "the first always stays";
  EXPECT_EQ(h.snapshots.back().frame, (game.frame_counter - 1) / 40 * 40) << "so does the last";
  for (int k = static_cast<int>(h.snapshots.size()) - 1; k >= 0; k -= 2) {
    history_restore(h, k, cursor);
    EXPECT_EQ(seen_now(), at[h.snapshots[static_cast<size_t>(k)].frame]) << k;
  }
  history_restore(h, 1, cursor);
  EXPECT_EQ(seen_now(), at[h.snapshots[1].frame]);
}

TEST_F(History, ForgottenSnapshotsMakeRoomForFramesThatRunDifferently) {
  ASSERT_EQ(history_begin(h, cursor), 0);
  run_to(100);
  ASSERT_EQ(history_take(h, cursor), 0);
  const Seen at_100 = seen_now();
  run_to(300);
  ASSERT_EQ(history_take(h, cursor), 0);
  int64_t bytes_with_three = history_bytes(h);
  EXPECT_EQ(history_forget_after(h, 1), -1) << "the world stands on the last";
  history_restore(h, 1, cursor);
  ASSERT_EQ(history_forget_after(h, 1), 0);
  EXPECT_EQ(h.snapshots.size(), 2u);
  EXPECT_LT(history_bytes(h), bytes_with_three);
  // Other inputs from here: everyone holds Fire and walks left.
  for (int i = 0; i < 200; i++) {
    uint8_t table[MAX_PLAYERS];
    memset(table, 0x0A, sizeof table);
    world_frame(table);
    clear_sound_requests();
    game.frame_counter++;
  }
  ASSERT_EQ(history_take(h, cursor), 0);
  const Seen other = seen_now();
  run_to(game.frame_counter + 50);
  history_restore(h, 1, cursor);
  EXPECT_EQ(seen_now(), at_100);
  history_restore(h, 2, cursor);
  EXPECT_EQ(seen_now(), other);
}

TEST_F(History, ALevelWithoutItsImagesCannotBeKept) {
  destroy_bitmap(level.material);
  level.material = nullptr;
  EXPECT_EQ(history_begin(h, cursor), 1);
  EXPECT_EQ(history_take(h, cursor), -1);
}

} // namespace
