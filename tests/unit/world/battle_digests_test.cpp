// Long battles on the shipped content against digests recorded from the world as it was first
// written: every peer of a match, and every recording and digest log made before, depends on the
// world giving these results bit for bit, however its loops are made faster.
#include "battle_script.h"
#include "content/game_rules.h"
#include "content/level.h"
#include "fixtures.h"
#include "record/replay.h"
#include "record/world_dump.h"
#include "world/camera.h"
#include "world/game_state.h"
#include "world/game_tick.h"
#include "world/laser_trace.h"
#include "world/pools.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"
#include "world/world_update.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// The digests after 2,001 frames of each battle, and in an optimised build also after 8,001;
// a debug build (the sanitizer run is one) is many times slower.
constexpr int SHORT_FRAMES = 2001;
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr int LONG_FRAMES = 8001;
#else
constexpr int LONG_FRAMES = 0;
#endif

struct Battle {
  const char *name;
  const char *level;
  int players;
  uint32_t seed;
  int fire_quarters;
  // The two weapon sets the seats take in turn; the first row keeps the battle script's own.
  int8_t weapons[2][WEAPON_SLOTS];
  // Every frame's digest chained, and the level and material images' checksums, after the short
  // and the long run.
  uint64_t chain_short;
  uint32_t image_short, material_short;
  uint64_t chain_long;
  uint32_t image_long, material_long;
};

// Between them the weapon sets fire every shipped weapon, so every shipped hole stamp is cut (the
// worms dig with Left and Right); the levels differ in size, rock and open sky.
const Battle BATTLES[] = {
    {"heavy weapons on Default",
     "Default",
     8,
     2026,
     3,
     {{9, 19, 30, 4, 11}, {8, 31, 28, 14, 6}},
     0x818e3d41810b9785ull,
     0x00aa380e,
     0xcb687561,
     0xc952327a37e86826ull,
     0x4b4e16a3,
     0xceedba49},
    {"mortars, acid and mines in the Cavern",
     "Cavern",
     6,
     7,
     2,
     {{18, 20, 12, 15, 25}, {17, 10, 7, 21, 23}},
     0xe8d3280615ec2151ull,
     0xcd33a02f,
     0x545c05d2,
     0xb88ae00075e9d57aull,
     0x0e1b4dfc,
     0x8d62f4b4},
    {"guns and borers on the SpaceStation",
     "SpaceStation",
     8,
     31337,
     4,
     {{0, 1, 2, 3, 5}, {13, 16, 22, 24, 26}},
     0x964e6693936db597ull,
     0x6c81d2a2,
     0x3fc126e7,
     0x16093675f5f90d33ull,
     0xbc626f99,
     0xa04254bd},
    {"swarms and zappers in the Pit",
     "Pit",
     8,
     99,
     3,
     {{27, 28, 29, 30, 31}, {16, 19, 6, 11, 20}},
     0x05ea489c7c8b2ed4ull,
     0x33539108,
     0x7a60d2f2,
     0xaeda27e6625c3656ull,
     0x320f3b5e,
     0x17b7c719},
};

class BattleDigests : public ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    std::filesystem::current_path(GRUBO_SOURCE_DIR "/content");
    char error[RECORDING_ERROR_BYTES];
    ASSERT_EQ(replay_load_content(error), 0) << error;
    // The digests were recorded before the shipped rules forgave jumps: without that, the world is
    // the one they were recorded from.
    rules.JumpBuffer = 0;
    rules.JumpGrace = 0;
  }
};

uint64_t chained(uint64_t chain, uint64_t digest) { return (chain ^ digest) * 0x100000001b3ull; }

TEST_F(BattleDigests, LongBattlesGiveTheRecordedDigests) {
  for (const Battle &b : BATTLES) {
    SCOPED_TRACE(b.name);
    Recording r = battle_recording(b.level, b.players, ((LONG_FRAMES > 0 ? LONG_FRAMES : SHORT_FRAMES) - 1) / 2, b.seed,
                                   b.fire_quarters);
    for (int slot = 0; slot < b.players; slot++)
      for (int k = 0; k < WEAPON_SLOTS; k++)
        r.players[slot].weapons[k] = b.weapons[slot % 2][k];
    reset_game_state();
    ReplayCursor cursor;
    char error[RECORDING_ERROR_BYTES];
    ASSERT_EQ(replay_start_match(r, cursor, error), 0) << error;
    uint64_t chain = 0xcbf29ce484222325ull;
    int frames = 0;
    while (replay_frame(r, cursor)) {
      chain = chained(chain, state_digest(game));
      clear_sound_requests();
      game.frame_counter++;
      frames++;
      if (frames == SHORT_FRAMES) {
        EXPECT_EQ(chain, b.chain_short);
        EXPECT_EQ(image_crc(level.image), b.image_short);
        EXPECT_EQ(image_crc(level.material), b.material_short);
      }
    }
    if (LONG_FRAMES > 0) {
      ASSERT_EQ(frames, LONG_FRAMES);
      EXPECT_EQ(chain, b.chain_long);
      EXPECT_EQ(image_crc(level.image), b.image_long);
      EXPECT_EQ(image_crc(level.material), b.material_long);
    }
  }
}

// The steps of a frame one by one, outside world_frame: there the motion loops visit every slot of
// their pools, as they did before a frame knew how far up its live objects reach.
void frame_step_by_step(const uint8_t *inputs) {
  rebuild_pool_hints();
  game_tick(inputs);
  world_update();
  update_camera();
  trace_laser_sights();
}

TEST_F(BattleDigests, AFrameGivesWhatItsStepsGiveOneByOne) {
  const Battle &b = BATTLES[0];
  Recording r = battle_recording(b.level, b.players, (SHORT_FRAMES + LONG_FRAMES / 2 - 1) / 2, b.seed, b.fire_quarters);
  std::vector<uint64_t> framed, stepped;
  for (bool whole : {true, false}) {
    reset_game_state();
    ReplayCursor cursor;
    char error[RECORDING_ERROR_BYTES];
    ASSERT_EQ(replay_start_match(r, cursor, error), 0) << error;
    std::vector<uint64_t> &digests = whole ? framed : stepped;
    for (;;) {
      if (whole) {
        if (!replay_frame(r, cursor))
          break;
      } else {
        if (game.frame_counter % 2 != 0) {
          if (cursor.exchange >= recording_exchange_count(r))
            break;
          memcpy(cursor.table, recording_exchange(r, cursor.exchange), static_cast<size_t>(r.player_count));
          cursor.exchange++;
        }
        frame_step_by_step(cursor.table);
      }
      digests.push_back(state_digest(game));
      clear_sound_requests();
      game.frame_counter++;
    }
  }
  ASSERT_EQ(framed.size(), stepped.size());
  size_t first_difference = framed.size();
  for (size_t f = 0; f < framed.size() && first_difference == framed.size(); f++)
    if (framed[f] != stepped[f])
      first_difference = f;
  EXPECT_EQ(first_difference, framed.size()) << "they part at frame " << first_difference;
}

} // namespace
