// The world digest: every byte of every field counts, padding never does.
#include "world/state_digest.h"

#include "fixtures.h"
#include "world/game_state.h"
#include "world/state_fields.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A record's bytes as its field list has them: fields are digested, padding never is. (That the
// lists cover every field of their records is proven in state_fields_test.cpp.)
enum class ByteKind { padding, field };
std::vector<ByteKind> byte_kinds(std::span<const StateField> fields, size_t size) {
  std::vector<ByteKind> kinds(size, ByteKind::padding);
  for (const StateField &f : fields)
    for (size_t b = 0; b < f.element_size * f.count; b++)
      kinds[f.offset + b] = ByteKind::field;
  return kinds;
}

const char *field_at(std::span<const StateField> fields, size_t offset) {
  for (const StateField &f : fields)
    if (offset >= f.offset && offset < f.offset + f.element_size * f.count)
      return f.name;
  return "padding";
}

class StateDigest : public testing::Test {
protected:
  void SetUp() override {
    state = std::make_unique<GameState>();
    // Every byte non-zero and varied, so that each poke below changes a real value.
    unsigned char *bytes = raw();
    for (size_t i = 0; i < sizeof(GameState); i++)
      bytes[i] = static_cast<unsigned char>((i * 131 + 17) % 251 + 1);
    for (Worm &w : state->worms) {
      memset(w.name, 'A', sizeof w.name);
      w.name[NAME_BYTES - 1] = 0;
    }
    baseline = state_digest(*state);
  }
  unsigned char *raw() { return reinterpret_cast<unsigned char *>(state.get()); }

  // Flips bits of one byte, digests, and flips them back.
  bool poke_changes_digest(size_t offset, unsigned char bits) {
    raw()[offset] ^= bits;
    uint64_t d = state_digest(*state);
    raw()[offset] ^= bits;
    return d != baseline;
  }

  // Checks every byte of the record at `base`: field bytes change the digest (flipping the
  // lowest bit of each byte, and the sign bit of each element's last byte), padding never does.
  void check_record(const char *what, size_t base, std::span<const StateField> fields, size_t size) {
    std::vector<ByteKind> kinds = byte_kinds(fields, size);
    for (size_t b = 0; b < size; b++) {
      bool changed = poke_changes_digest(base + b, 0x01);
      EXPECT_EQ(changed, kinds[b] == ByteKind::field) << what << " " << field_at(fields, b) << " byte " << b;
    }
    for (const StateField &f : fields)
      for (uint32_t i = 0; i < f.count; i++)
        EXPECT_TRUE(poke_changes_digest(base + f.offset + (i + 1) * f.element_size - 1, 0x80))
            << what << " field " << f.name << "[" << i << "]";
  }

  std::unique_ptr<GameState> state;
  uint64_t baseline = 0;
};

TEST_F(StateDigest, EveryWormFieldByteCounts) {
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    check_record(("worm " + std::to_string(slot)).c_str(), offsetof(GameState, worms) + slot * sizeof(Worm),
                 worm_fields(), sizeof(Worm));
}

// The forgiving jumps' count-downs count like any field while they are not 0; at 0 they add
// nothing (the pinned digests below hold with them at 0), and one cannot pass for another.
TEST_F(StateDigest, EveryWormJumpByteCountsAndNoneCanPassForAnother) {
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    check_record(("worm jump " + std::to_string(slot)).c_str(),
                 offsetof(GameState, worm_jumps) + slot * sizeof(WormJump), worm_jump_fields(), sizeof(WormJump));
  auto a = std::make_unique<GameState>(), b = std::make_unique<GameState>(), c = std::make_unique<GameState>(),
       zero = std::make_unique<GameState>();
  a->worm_jumps[2].buffer_frames = 5;
  b->worm_jumps[2].grace_frames = 5;
  c->worm_jumps[3].buffer_frames = 5;
  EXPECT_NE(state_digest(*a), state_digest(*b));
  EXPECT_NE(state_digest(*a), state_digest(*c));
  EXPECT_NE(state_digest(*a), state_digest(*zero));
}

TEST_F(StateDigest, EveryPoolSlotByteCounts) {
  for (int slot : {0, 1, MAX_WEAPON_OBJECTS / 2, MAX_WEAPON_OBJECTS - 1})
    check_record(("weapon object " + std::to_string(slot)).c_str(),
                 offsetof(GameState, weapon_objects) + slot * sizeof(WeaponObject), weapon_object_fields(),
                 sizeof(WeaponObject));
  for (int slot : {0, 1, MAX_PARTICLES / 2, MAX_PARTICLES - 1})
    check_record(("particle " + std::to_string(slot)).c_str(), offsetof(GameState, particles) + slot * sizeof(Particle),
                 particle_fields(), sizeof(Particle));
  for (int slot : {0, 1, MAX_SPECIAL_OBJECTS / 2, MAX_SPECIAL_OBJECTS - 1})
    check_record(("special object " + std::to_string(slot)).c_str(),
                 offsetof(GameState, special_objects) + slot * sizeof(SpecialObject), special_object_fields(),
                 sizeof(SpecialObject));
}

TEST_F(StateDigest, EveryCounterCounts) {
  // The counters, and the padding between them and the records (the records are checked above).
  for (const StateField &f : game_state_fields()) {
    if (f.kind == FieldKind::records)
      continue;
    for (size_t b = 0; b < f.element_size; b++)
      EXPECT_TRUE(poke_changes_digest(f.offset + b, 0x01)) << f.name << " byte " << b;
  }
  std::vector<ByteKind> kinds = byte_kinds(game_state_fields(), sizeof(GameState));
  for (size_t b = 0; b < sizeof(GameState); b++)
    if (kinds[b] == ByteKind::padding) {
      EXPECT_FALSE(poke_changes_digest(b, 0x01)) << "GameState padding byte " << b;
    }
}

TEST_F(StateDigest, NameBytesAfterTheTerminatorDoNotCount) {
  strcpy(state->worms[2].name, "Bob");
  baseline = state_digest(*state);
  size_t name = offsetof(GameState, worms) + 2 * sizeof(Worm) + offsetof(Worm, name);
  for (size_t b = 4; b < NAME_BYTES; b++)
    EXPECT_FALSE(poke_changes_digest(name + b, 0x41)) << b;
  for (size_t b = 0; b < 4; b++)
    EXPECT_TRUE(poke_changes_digest(name + b, 0x01)) << b;
}

TEST_F(StateDigest, MovingAnObjectToAnotherSlotChangesTheDigest) {
  std::swap(state->particles[0], state->particles[1]);
  EXPECT_NE(state_digest(*state), baseline);
}

// Builds the same world into memory filled with `junk`: only the fields are assigned.
void build_world(GameState &g, unsigned char junk) {
  memset(static_cast<void *>(&g), junk, sizeof g);
  g.frame_counter = 77;
  g.player_count = 2;
  g.random_cursor = 4321;
  g.next_start_point = 1;
  for (int s = 0; s < MAX_PLAYERS; s++) {
    Worm &w = g.worms[s];
    strcpy(w.name, s ? "Other" : "Host"); // bytes after the terminator stay junk
    w.slot = s;
    w.health = 100 - s;
    w.kills = w.lives = s;
    w.facing = w.aim = w.walk_frame = w.join_state = w.team = static_cast<int8_t>(s);
    w.px = w.py = w.hook_px = w.hook_py = w.x = w.y = w.vx = w.vy = w.prev_x = w.prev_y = w.rope_length = 3 * s;
    w.hooked_worm = w.airborne = w.rope_out = w.hook_fixed = w.hook_holding = w.jump_released = w.hook_on_worm =
        w.walk_frame_rising = w.walk_released = w.standing = w.rope_keys_released = static_cast<int8_t>(s & 1);
    for (int8_t &c : w.controls)
      c = 1;
    w.hook_x = w.hook_y = w.hook_vx = w.hook_vy = w.aim_ready_at = w.walk_step_at = w.fire_cone_until = w.dig_ready_at =
        w.respawn_at = w.rope_sound_at = 5 * s;
    for (int k = 0; k < WEAPON_SLOTS; k++) {
      w.weapons[k] = static_cast<int8_t>(k);
      w.reload_progress[k] = w.ammo[k] = w.ready_at[k] = k + s;
    }
    w.current_slot = 2;
  }
  // Added since the digests were pinned: 0 in every world from before them.
  for (WormJump &j : g.worm_jumps)
    j = WormJump{};
  for (int i = 0; i < MAX_WEAPON_OBJECTS; i++) {
    WeaponObject &o = g.weapon_objects[i];
    o.alive = static_cast<int8_t>(i & 1);
    o.owner = 1;
    o.def = 3;
    o.anim = o.x = o.y = o.vx = o.vy = o.prev_x = o.prev_y = o.px = o.py = o.frame_px = o.frame_py = o.born_at = i;
  }
  for (int i = 0; i < MAX_PARTICLES; i++) {
    Particle &p = g.particles[i];
    p.alive = static_cast<int8_t>(i % 3 == 0);
    p.owner = -1;
    p.weapon = -1;
    p.def = 2;
    p.anim = p.x = p.y = p.vx = p.vy = p.prev_x = p.prev_y = p.px = p.py = p.born_at = -i;
  }
  for (int i = 0; i < MAX_SPECIAL_OBJECTS; i++) {
    SpecialObject &o = g.special_objects[i];
    o.alive = 1;
    o.def = 4;
    o.px = o.py = o.born_at = 2 * i;
  }
}

// Digest logs and recordings written before are compared with digests taken now: the same
// world must keep giving the same number.
TEST(StateDigestEquality, KnownWorldsKeepTheirDigests) {
  auto built = std::make_unique<GameState>(), zero = std::make_unique<GameState>(),
       patterned = std::make_unique<GameState>();
  build_world(*built, 0xAA);
  unsigned char *bytes = reinterpret_cast<unsigned char *>(patterned.get());
  for (size_t i = 0; i < sizeof(GameState); i++)
    bytes[i] = static_cast<unsigned char>((i * 131 + 17) % 251 + 1);
  for (Worm &w : patterned->worms) {
    memset(w.name, 'A', sizeof w.name);
    w.name[NAME_BYTES - 1] = 0;
  }
  for (WormJump &j : patterned->worm_jumps)
    j = WormJump{};
  EXPECT_EQ(state_digest(*built), 0xdbea6610a7119850ull);
  EXPECT_EQ(state_digest(*zero), 0x91339a0a6ad6b59aull);
  EXPECT_EQ(state_digest(*patterned), 0x8846211ffd58651aull);
}

TEST(StateDigestEquality, TwoWorldsBuiltAlikeDigestAlike) {
  auto a = std::make_unique<GameState>(), b = std::make_unique<GameState>();
  build_world(*a, 0xAA);
  build_world(*b, 0x55);
  EXPECT_EQ(state_digest(*a), state_digest(*b));
  b->worms[1].ammo[4]++;
  EXPECT_NE(state_digest(*a), state_digest(*b));
  // Program start: two zero states.
  auto c = std::make_unique<GameState>(), d = std::make_unique<GameState>();
  EXPECT_EQ(state_digest(*c), state_digest(*d));
  EXPECT_NE(state_digest(*c), state_digest(*a));
}

} // namespace

namespace {

// A recording writes a name's spaces and control bytes as '_' (and nothing as "_"); a replay can
// only seat that, so the digest reads names the same way.
TEST(StateDigestNames, NamesCountAsARecordingWritesThem) {
  struct Row {
    const char *live, *written;
    bool same;
  } rows[] = {
      {"Big Worm", "Big_Worm", true}, {"Tab\tName", "Tab_Name", true}, {"", "_", true},
      {"Bob", "Rob", false},          {"Bob", "Bob_", false},
  };
  for (const Row &r : rows) {
    auto a = std::make_unique<GameState>(), b = std::make_unique<GameState>();
    strcpy(a->worms[1].name, r.live);
    strcpy(b->worms[1].name, r.written);
    EXPECT_EQ(state_digest(*a) == state_digest(*b), r.same) << "'" << r.live << "' / '" << r.written << "'";
  }
}

} // namespace
