// Replays in one process: the match start a recording describes, its frames, its departures,
// and lock-step: equal inputs give equal worlds, frame after frame.
#include "record/replay.h"
#include "record/world_dump.h"

#include "battle_script.h"
#include "content/game_rules.h"
#include "content/level.h"
#include "content/weapon_defs.h"
#include "fixtures.h"
#include "world/game_state.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"
#include "world/view_state.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The long battle: 20,001 frames in an optimised build. A debug build (the sanitizer run is one)
// is many times slower; it plays the first 4,001 frames of the same battle.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr int BATTLE_EXCHANGES = 10000;
#else
constexpr int BATTLE_EXCHANGES = 2000;
#endif

// The shipped content, read where the repository keeps it.
class Replay : public ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    std::filesystem::current_path(GRUBO_SOURCE_DIR "/content");
    char error[RECORDING_ERROR_BYTES];
    ASSERT_EQ(replay_load_content(error), 0) << error;
  }

  // Every frame's digest (after its world update, as the digest log has it), and the same
  // digest with the worms' control flags zeroed: what the simulation made of the inputs,
  // without the inputs themselves.
  struct Run {
    std::vector<uint64_t> digests;
    std::vector<uint64_t> simulated;
    bool material_changed = false;
    int most_objects = 0;
  };
  // `simulated` is taken for frames from `simulated_from` to `simulated_to` only (each costs a
  // copy of the world).
  Run run(const Recording &r, int simulated_from = 0, int simulated_to = 0) {
    Run out;
    ReplayCursor cursor;
    char error[RECORDING_ERROR_BYTES];
    EXPECT_EQ(replay_start_match(r, cursor, error), 0) << error;
    uint32_t material_at_start = image_crc(level.material);
    auto copy = std::make_unique<GameState>();
    while (replay_frame(r, cursor)) {
      out.digests.push_back(state_digest(game));
      if (game.frame_counter >= simulated_from && game.frame_counter < simulated_to) {
        *copy = game;
        for (Worm &w : copy->worms)
          for (int8_t &c : w.controls)
            c = 0;
        out.simulated.push_back(state_digest(*copy));
      }
      int alive = 0;
      for (const WeaponObject &o : game.weapon_objects)
        alive += o.alive;
      for (const Particle &p : game.particles)
        alive += p.alive;
      out.most_objects = std::max(out.most_objects, alive);
      clear_sound_requests();
      game.frame_counter++;
    }
    out.material_changed = image_crc(level.material) != material_at_start;
    return out;
  }
};

Recording two_players(int exchanges) {
  Recording r = battle_recording("Default", 2, exchanges, 7);
  snprintf(r.players[1].name, sizeof r.players[1].name, "Bo_b");
  r.local_slot = 1;
  return r;
}

TEST_F(Replay, TheMatchStartSeatsTheRecordedPlayersOnTheirLevel) {
  Recording r = two_players(3);
  ReplayCursor cursor;
  char error[RECORDING_ERROR_BYTES];
  ASSERT_EQ(replay_start_match(r, cursor, error), 0) << error;
  EXPECT_EQ(game.player_count, 2);
  EXPECT_EQ(view.local_slot, 1);
  EXPECT_EQ(game.frame_counter, 0);
  EXPECT_EQ(level.Width, 640);
  EXPECT_EQ(level.Height, 400);
  const Worm &b = game.worms[1];
  EXPECT_STREQ(b.name, "Bo_b");
  EXPECT_EQ(b.join_state, JOIN_IN_GAME);
  EXPECT_EQ(b.team, 1);
  EXPECT_EQ(b.lives, 10);
  for (int k = 0; k < WEAPON_SLOTS; k++) {
    EXPECT_EQ(b.weapons[k], BATTLE_WEAPONS[1][k]);
    ASSERT_NE(weapon_def(b.weapons[k]), nullptr);
    EXPECT_EQ(b.ammo[k], weapon_def(b.weapons[k])->Ammo) << "loaded as at a match start";
  }
  EXPECT_EQ(game.worms[2].join_state, JOIN_EMPTY);
}

TEST_F(Replay, ALevelThatCannotBeLoadedIsAnError) {
  Recording r = two_players(1);
  snprintf(r.level, sizeof r.level, "Nowhere");
  ReplayCursor cursor;
  char error[RECORDING_ERROR_BYTES];
  EXPECT_EQ(replay_start_match(r, cursor, error), 1);
  EXPECT_STREQ(error, "cannot load the level 'Nowhere'");
}

TEST_F(Replay, FramesRunUntilAnOddFrameHasNoExchangeLeft) {
  for (int exchanges : {0, 1, 4}) {
    SCOPED_TRACE(exchanges);
    Recording r = two_players(exchanges);
    Run result = run(r);
    // Frame 0 needs no exchange, each odd frame one, and the even frame after it none.
    EXPECT_EQ(result.digests.size(), static_cast<size_t>(2 * exchanges + 1));
    EXPECT_EQ(game.frame_counter, 2 * exchanges + 1);
  }
}

TEST_F(Replay, TheExchangesInputsBecomeTheControlsOnOddFrames) {
  Recording r = two_players(2);
  r.inputs = {0x01, 0x7f, 0x02, 0x00};
  ReplayCursor cursor;
  char error[RECORDING_ERROR_BYTES];
  ASSERT_EQ(replay_start_match(r, cursor, error), 0) << error;
  struct Step {
    int frame;
    int8_t worm0[CONTROL_COUNT], worm1[CONTROL_COUNT];
  };
  // Up and Down act only in the odd frame that brought them.
  const Step steps[] = {
      {0, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}}, {1, {1, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1}},
      {2, {1, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 0, 0}}, {3, {0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
      {4, {0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.frame);
    ASSERT_EQ(game.frame_counter, s.frame);
    ASSERT_TRUE(replay_frame(r, cursor));
    for (int c = 0; c < CONTROL_COUNT; c++) {
      EXPECT_EQ(game.worms[0].controls[c], s.worm0[c]) << c;
      EXPECT_EQ(game.worms[1].controls[c], s.worm1[c]) << c;
    }
    game.frame_counter++;
  }
  EXPECT_FALSE(replay_frame(r, cursor));
  EXPECT_EQ(game.frame_counter, 5) << "nothing ran";
}

TEST_F(Replay, ADepartureEmptiesTheSeatBeforeTheFrameOfItsExchange) {
  Recording r = two_players(3);
  r.quits = {RecordedQuit{1, 1}};
  ReplayCursor cursor;
  char error[RECORDING_ERROR_BYTES];
  ASSERT_EQ(replay_start_match(r, cursor, error), 0) << error;
  for (int frame = 0; frame <= 2; frame++) {
    ASSERT_TRUE(replay_frame(r, cursor));
    EXPECT_EQ(game.worms[1].join_state, JOIN_IN_GAME) << frame;
    game.frame_counter++;
  }
  ASSERT_TRUE(replay_frame(r, cursor)); // frame 3: the second exchange
  EXPECT_EQ(game.worms[1].join_state, JOIN_EMPTY);
}

// Two independent runs of one long battle: equal after every frame. One flipped input bit makes
// them differ, and not only in the stored controls: the simulated world takes another course.
TEST_F(Replay, EightWormsInStepForTwentyThousandFramesAndOneBitParts) {
  Recording r = battle_recording("Default", 8, BATTLE_EXCHANGES, 2026);
  Run a = run(r, 1001, 3001);
  reset_game_state();
  Run b = run(r);
  ASSERT_EQ(a.digests.size(), static_cast<size_t>(2 * BATTLE_EXCHANGES + 1));
  ASSERT_EQ(a.digests.size(), b.digests.size());
  size_t first_difference = a.digests.size();
  for (size_t f = 0; f < a.digests.size() && first_difference == a.digests.size(); f++)
    if (a.digests[f] != b.digests[f])
      first_difference = f;
  EXPECT_EQ(first_difference, a.digests.size()) << "the runs part at frame " << first_difference;
  // The battle was one: heavy weapons filled the pools and cut the level.
  EXPECT_GT(a.most_objects, 100);
  EXPECT_TRUE(a.material_changed);

  // Worm 3's Left bit in exchange 500, which frame 1001 runs with.
  Recording flipped = r;
  flipped.inputs[500 * 8 + 3] ^= 0x08;
  reset_game_state();
  Run c = run(flipped, 1001, 3001);
  ASSERT_EQ(c.digests.size(), a.digests.size());
  for (size_t f = 0; f < 1001; f++)
    ASSERT_EQ(c.digests[f], a.digests[f]) << f;
  EXPECT_NE(c.digests[1001], a.digests[1001]);
  ASSERT_EQ(c.simulated.size(), a.simulated.size());
  bool simulated_apart = false;
  for (size_t f = 0; f < c.simulated.size(); f++)
    simulated_apart = simulated_apart || c.simulated[f] != a.simulated[f];
  EXPECT_TRUE(simulated_apart) << "within 2000 frames the flipped bit never reached the simulated world";
}

// Every shipped weapon, held by a lone worm on a shipped level for a second and then left to
// play out: each one is heard and puts its projectiles into the world.
TEST_F(Replay, EveryShippedWeaponIsHeardAndFires) {
  ASSERT_GT(weapon_count, 30);
  for (int n = 0; n < weapon_count; n++) {
    SCOPED_TRACE(weapon_defs[n].Name);
    reset_game_state();
    Recording r{};
    snprintf(r.level, sizeof r.level, "Pit");
    r.player_count = 1;
    r.local_slot = 0;
    r.players[0].seated = true;
    snprintf(r.players[0].name, sizeof r.players[0].name, "Tester");
    for (int k = 0; k < WEAPON_SLOTS; k++)
      r.players[0].weapons[k] = static_cast<int8_t>(n);
    for (int e = 0; e < 400; e++) // 20 exchanges (a second) with Fire and Up, then nothing
      r.inputs.push_back(e < 20 ? 0x22 : 0x00);
    ReplayCursor cursor;
    char error[RECORDING_ERROR_BYTES];
    ASSERT_EQ(replay_start_match(r, cursor, error), 0) << error;
    int most = 0, sounds = 0;
    while (replay_frame(r, cursor)) {
      int alive = 0;
      for (const WeaponObject &o : game.weapon_objects)
        alive += o.alive && o.def == n;
      most = alive > most ? alive : most;
      sounds += sound_request_count();
      clear_sound_requests();
      game.frame_counter++;
    }
    EXPECT_GT(most, 0) << "no projectile";
    EXPECT_GT(sounds, 0) << "silent";
  }
}

// A battle on a shipped level is one where worms die and come back: each death is followed by
// a respawn at a start point, with full health. The respawn comes before the objects move in a
// frame, so a worm can be hit in the frame it comes back: then a hurt sound was asked for.
TEST_F(Replay, InABattleWormsDieAndComeBack) {
  Recording r = battle_recording("Pit", 8, 1500, 99);
  ReplayCursor cursor;
  char error[RECORDING_ERROR_BYTES];
  ASSERT_EQ(replay_start_match(r, cursor, error), 0) << error;
  int deaths = 0, returns = 0;
  bool dead[MAX_PLAYERS] = {};
  auto someone_hurt = [] {
    for (int k = 0; k < sound_request_count(); k++) {
      int n = sound_request(k).number;
      if (n >= rules.HurtFirstSound && n < rules.HurtFirstSound + rules.HurtNumSounds)
        return true;
    }
    return false;
  };
  clear_sound_requests();
  while (replay_frame(r, cursor)) {
    for (int i = 0; i < MAX_PLAYERS; i++) {
      const Worm &w = game.worms[i];
      if (!dead[i] && w.health <= 0) {
        dead[i] = true;
        deaths++;
      } else if (dead[i] && w.health > 0) {
        dead[i] = false;
        returns++;
        if (w.health != rules.MaxHealth) {
          EXPECT_LT(w.health, rules.MaxHealth);
          EXPECT_TRUE(someone_hurt()) << "worm " << i << " came back with " << w.health;
        }
      }
    }
    clear_sound_requests();
    game.frame_counter++;
  }
  EXPECT_GT(deaths, 0);
  EXPECT_GT(returns, 0);
  EXPECT_GE(returns, deaths - MAX_PLAYERS) << "every death but the last of each worm was followed by a return";
}

} // namespace
