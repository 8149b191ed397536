// Slot search in the object pools, and seating and removing players.
#include "world/pools.h"

#include "fixtures.h"
#include "world/game_state.h"
#include "world/state_digest.h"

namespace {

using Pools = ScratchDir;

template <typename T, int N> void fill_alive(T (&pool)[N]) {
  for (T &o : pool)
    o.alive = 1;
}

TEST_F(Pools, SearchPicksTheFirstFreeSlotFromZero) {
  EXPECT_EQ(find_weapon_object_slot(), 0);
  EXPECT_EQ(find_particle_slot(), 0);
  EXPECT_EQ(find_special_object_slot(), 0);
  // Slots 0-2 taken, 3 free, 4 taken, 5 free: 3 is found, never a later gap.
  for (int i : {0, 1, 2, 4}) {
    game.weapon_objects[i].alive = 1;
    game.particles[i].alive = 1;
    game.special_objects[i].alive = 1;
  }
  EXPECT_EQ(find_weapon_object_slot(), 3);
  EXPECT_EQ(find_particle_slot(), 3);
  EXPECT_EQ(find_special_object_slot(), 3);
}

TEST_F(Pools, OnlyTheLastSlotFree) {
  fill_alive(game.weapon_objects);
  fill_alive(game.particles);
  fill_alive(game.special_objects);
  game.weapon_objects[MAX_WEAPON_OBJECTS - 1].alive = 0;
  game.particles[MAX_PARTICLES - 1].alive = 0;
  game.special_objects[MAX_SPECIAL_OBJECTS - 1].alive = 0;
  EXPECT_EQ(find_weapon_object_slot(), 511);
  EXPECT_EQ(find_particle_slot(), 2047);
  EXPECT_EQ(find_special_object_slot(), 1023);
}

TEST_F(Pools, AFullPoolReusesItsLastSlotOrRefuses) {
  fill_alive(game.weapon_objects);
  fill_alive(game.particles);
  fill_alive(game.special_objects);
  EXPECT_EQ(find_weapon_object_slot(), 511);
  EXPECT_EQ(find_particle_slot(), -1);
  EXPECT_EQ(find_special_object_slot(), 1023);
}

// A freed slot is free only by its `alive` flag; its old values stay until reused.
TEST_F(Pools, AFreedSlotIsFoundAgain) {
  fill_alive(game.particles);
  game.particles[700].alive = 0;
  game.particles[700].x = 1234;
  EXPECT_EQ(find_particle_slot(), 700);
  EXPECT_EQ(game.particles[700].x, 1234);
}

class Players : public ScratchDir {
protected:
  void hook(int holder, int held) {
    game.worms[holder].rope_out = 1;
    game.worms[holder].hook_fixed = 1;
    game.worms[holder].hook_on_worm = 1;
    game.worms[holder].hooked_worm = static_cast<int8_t>(held);
    game.worms[holder].hook_vx = 11;
    game.worms[holder].hook_vy = 22;
  }
};

TEST_F(Players, JoiningMarksTheSlot) {
  player_joining(3);
  EXPECT_EQ(game.worms[3].join_state, JOIN_JOINING);
  for (int s : {0, 1, 2, 4, 5, 6, 7})
    EXPECT_EQ(game.worms[s].join_state, JOIN_EMPTY) << s;
}

TEST_F(Players, RemovingReleasesEveryHookOnTheWormWithItsVelocity) {
  game.player_count = 5;
  for (int s = 0; s < 5; s++)
    game.worms[s].join_state = JOIN_IN_GAME;
  game.worms[2].vx = 123;
  game.worms[2].vy = -456;
  hook(1, 2); // two ropes hold worm 2
  hook(3, 2);
  hook(0, 1); // one holds another worm
  // A hook whose `hooked_worm` names worm 2 but that holds no worm is not touched.
  game.worms[4].hooked_worm = 2;
  game.worms[4].hook_vx = 5;
  remove_player(2);
  EXPECT_EQ(game.worms[2].join_state, JOIN_EMPTY);
  for (int s : {1, 3}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(game.worms[s].hook_on_worm, 0);
    EXPECT_EQ(game.worms[s].hook_vx, 123);
    EXPECT_EQ(game.worms[s].hook_vy, -456);
    // The hook stays where it stopped; it falls free on its next step.
    EXPECT_EQ(game.worms[s].rope_out, 1);
    EXPECT_EQ(game.worms[s].hook_fixed, 1);
  }
  EXPECT_EQ(game.worms[0].hook_on_worm, 1);
  EXPECT_EQ(game.worms[0].hook_vx, 11);
  EXPECT_EQ(game.worms[4].hook_vx, 5);
  EXPECT_EQ(game.worms[0].join_state, JOIN_IN_GAME);
}

TEST_F(Players, OnlySlotsBelowThePlayerCountAreVisited) {
  game.player_count = 3;
  hook(1, 0);
  hook(6, 0);
  remove_player(0);
  EXPECT_EQ(game.worms[1].hook_on_worm, 0);
  EXPECT_EQ(game.worms[6].hook_on_worm, 1);
}

TEST_F(Players, SlotsOutOfRangeAreIgnored) {
  game.player_count = 8;
  for (int s = 0; s < MAX_PLAYERS; s++) {
    game.worms[s].join_state = JOIN_IN_GAME;
    hook(s, (s + 1) % MAX_PLAYERS);
  }
  uint64_t before = state_digest(game);
  for (int bad : {-1, 8, 127, -128, 1 << 30}) {
    player_joining(bad);
    remove_player(bad);
  }
  EXPECT_EQ(state_digest(game), before);
  // A corrupt player count does not walk past the eight worms.
  game.player_count = 1000;
  remove_player(0);
  EXPECT_EQ(game.worms[7].hook_on_worm, 0);
}

} // namespace

// The search starts where every slot before is known to be alive; frees and a new frame keep
// that true, so the slot found is always the first free one.
TEST_F(Pools, SearchesAfterFreesAndRebuildsStillFindTheFirstFreeSlot) {
  fill_alive(game.particles);
  EXPECT_EQ(find_particle_slot(), -1);
  free_particle(1500);
  free_particle(20);
  EXPECT_TRUE(pool_hints_hold());
  EXPECT_EQ(find_particle_slot(), 20);
  game.particles[20].alive = 1;
  EXPECT_EQ(find_particle_slot(), 1500);
  // Written wholesale, as a test or a saved copy does: the next frame rebuilds the hints.
  game.particles[7].alive = 0;
  rebuild_pool_hints();
  EXPECT_TRUE(pool_hints_hold());
  EXPECT_EQ(find_particle_slot(), 7);
  fill_alive(game.special_objects);
  EXPECT_EQ(find_special_object_slot(), 1023);
  free_special_object(5);
  EXPECT_EQ(find_special_object_slot(), 5);
  fill_alive(game.weapon_objects);
  EXPECT_EQ(find_weapon_object_slot(), 511);
  free_weapon_object(0);
  EXPECT_EQ(find_weapon_object_slot(), 0);
}
