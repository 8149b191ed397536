// The world digest: every byte of every field counts, padding never does.
#include "world/state_digest.h"

#include "fixtures.h"
#include "world/game_state.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One field of a record: where it lies, how it is aligned, and whether peers share it.
struct Span {
  // Used for the text of failure messages; the checks themselves go by offset, size and kind.
  const char *name;
  // All three are in bytes, with the offset counted from the start of the record. The alignment
  // lets expect_tiles work out how much padding may come before the field.
  size_t offset, size, align;
  bool shared;
};

// For an array field the size is that of the whole array, while the alignment is that of one
// element, so name gets its full length and an alignment of 1. Rows made here carry shared = true.
#define SHARED(T, f)                                                                                                   \
  Span { #f, offsetof(T, f), sizeof(T::f), alignof(decltype(T::f)), true }

// Every field of each record, in declaration order. The layout test below proves that each
// table covers its record completely (nothing but alignment padding between the fields), so a
// field added to a record without a row here fails that test.
const std::vector<Span> worm_spans = {
    SHARED(Worm, name),
    SHARED(Worm, slot),
    SHARED(Worm, health),
    SHARED(Worm, kills),
    SHARED(Worm, lives),
    SHARED(Worm, facing),
    SHARED(Worm, aim),
    SHARED(Worm, walk_frame),
    SHARED(Worm, join_state),
    SHARED(Worm, team),
    SHARED(Worm, px),
    SHARED(Worm, py),
    SHARED(Worm, hook_px),
    SHARED(Worm, hook_py),
    SHARED(Worm, x),
    SHARED(Worm, y),
    SHARED(Worm, vx),
    SHARED(Worm, vy),
    SHARED(Worm, prev_x),
    SHARED(Worm, prev_y),
    SHARED(Worm, rope_length),
    SHARED(Worm, hooked_worm),
    SHARED(Worm, airborne),
    SHARED(Worm, rope_out),
    SHARED(Worm, hook_fixed),
    SHARED(Worm, hook_holding),
    SHARED(Worm, jump_released),
    SHARED(Worm, hook_on_worm),
    SHARED(Worm, walk_frame_rising),
    SHARED(Worm, walk_released),
    SHARED(Worm, standing),
    SHARED(Worm, rope_keys_released),
    SHARED(Worm, controls),
    SHARED(Worm, hook_x),
    SHARED(Worm, hook_y),
    SHARED(Worm, hook_vx),
    SHARED(Worm, hook_vy),
    SHARED(Worm, aim_ready_at),
    SHARED(Worm, walk_step_at),
    SHARED(Worm, fire_cone_until),
    SHARED(Worm, dig_ready_at),
    SHARED(Worm, respawn_at),
    SHARED(Worm, rope_sound_at),
    SHARED(Worm, weapons),
    SHARED(Worm, reload_progress),
    SHARED(Worm, ammo),
    SHARED(Worm, ready_at),
    SHARED(Worm, current_slot),
};

const std::vector<Span> weapon_object_spans = {
    SHARED(WeaponObject, alive),    SHARED(WeaponObject, owner),    SHARED(WeaponObject, def),
    SHARED(WeaponObject, anim),     SHARED(WeaponObject, x),        SHARED(WeaponObject, y),
    SHARED(WeaponObject, vx),       SHARED(WeaponObject, vy),       SHARED(WeaponObject, prev_x),
    SHARED(WeaponObject, prev_y),   SHARED(WeaponObject, px),       SHARED(WeaponObject, py),
    SHARED(WeaponObject, frame_px), SHARED(WeaponObject, frame_py), SHARED(WeaponObject, born_at),
};

const std::vector<Span> particle_spans = {
    SHARED(Particle, alive), SHARED(Particle, owner),   SHARED(Particle, weapon), SHARED(Particle, def),
    SHARED(Particle, anim),  SHARED(Particle, x),       SHARED(Particle, y),      SHARED(Particle, vx),
    SHARED(Particle, vy),    SHARED(Particle, prev_x),  SHARED(Particle, prev_y), SHARED(Particle, px),
    SHARED(Particle, py),    SHARED(Particle, born_at),
};

const std::vector<Span> special_object_spans = {
    SHARED(SpecialObject, alive), SHARED(SpecialObject, def),     SHARED(SpecialObject, px),
    SHARED(SpecialObject, py),    SHARED(SpecialObject, born_at),
};

// The records inside GameState count as one span each here; their own tables cover them.
const std::vector<Span> game_spans = {
    SHARED(GameState, frame_counter),  SHARED(GameState, player_count),     SHARED(GameState, worms),
    SHARED(GameState, weapon_objects), SHARED(GameState, particles),        SHARED(GameState, special_objects),
    SHARED(GameState, random_cursor),  SHARED(GameState, next_start_point),
};
#undef SHARED

// Rounds n up to a multiple of a, relying on integer division to drop the remainder: 33 with
// alignment 4 gives 36 / 4 * 4 = 36, and 36 stays 36. The alignment must not be zero.
size_t align_up(size_t n, size_t a) { return (n + a - 1) / a * a; }

// Walks the rows while keeping the end of the previous field, and expects each field to start at
// the first aligned offset from there. After a field ending at 33, a 4-byte aligned one must lie
// at 36. The rows must therefore stand in declaration order; two swapped rows fail just as a
// missing one does.
void expect_tiles(const char *record, const std::vector<Span> &spans, size_t size, size_t align) {
  size_t end = 0;
  for (const Span &s : spans) {
    EXPECT_EQ(s.offset, align_up(end, s.align)) << record << ": a field missing from the table lies before " << s.name;
    end = s.offset + s.size;
  }
  // A record's size is a multiple of its alignment, so the tail may hold padding up to that
  // multiple and no more.
  EXPECT_EQ(size, align_up(end, align)) << record << ": a field missing from the table lies at the end";
}

TEST(StateDigestTables, CoverEveryFieldOfEveryRecord) {
  expect_tiles("Worm", worm_spans, sizeof(Worm), alignof(Worm));
  expect_tiles("WeaponObject", weapon_object_spans, sizeof(WeaponObject), alignof(WeaponObject));
  expect_tiles("Particle", particle_spans, sizeof(Particle), alignof(Particle));
  expect_tiles("SpecialObject", special_object_spans, sizeof(SpecialObject), alignof(SpecialObject));
  expect_tiles("GameState", game_spans, sizeof(GameState), alignof(GameState));
}

// A record's bytes sorted into shared, view-only and padding.
enum class ByteKind { padding, shared, view };
// Starts with the whole record as padding and then paints each field's bytes over it, so what no
// row covers stays padding. check_record expects the digest to ignore those bytes, which makes the
// tables the measure of what must count.
std::vector<ByteKind> byte_kinds(const std::vector<Span> &spans, size_t size) {
  std::vector<ByteKind> kinds(size, ByteKind::padding);
  for (const Span &s : spans)
    for (size_t b = 0; b < s.size; b++)
      kinds[s.offset + b] = s.shared ? ByteKind::shared : ByteKind::view;
  return kinds;
}

const char *field_at(const std::vector<Span> &spans, size_t offset) {
  for (const Span &s : spans)
    if (offset >= s.offset && offset < s.offset + s.size)
      return s.name;
  return "padding";
}

// Gives each test its own filled state and the digest of it. The pokes compare against that
// baseline, so the state must match it before each poke; a test that edits the state for good has
// to take the baseline again.
class StateDigest : public testing::Test {
protected:
  void SetUp() override {
    state = std::make_unique<GameState>();
    // Every byte non-zero and varied, so that each poke below changes a real value.
    unsigned char *bytes = raw();
    // The remainder lies in 0 to 250, so adding 1 keeps each byte between 1 and 251: byte 0 gets
    // 18, byte 1 gets 149, byte 2 gets 29. Padding bytes are filled as well.
    for (size_t i = 0; i < sizeof(GameState); i++)
      bytes[i] = static_cast<unsigned char>((i * 131 + 17) % 251 + 1);
    // Names are text to the digest, which stops at the terminator and reads control bytes as '_',
    // so the fill pattern would not do here. A long run of 'A' ending in a zero puts the bytes
    // before the last one inside the name, where a flipped bit shows.
    for (Worm &w : state->worms) {
      memset(w.name, 'A', sizeof w.name);
      w.name[NAME_BYTES - 1] = 0;
    }
    // Taken last, since the name bytes set above are part of the digest.
    baseline = state_digest(*state);
  }
  // Access through unsigned char may reach any byte of the object, padding included.
  unsigned char *raw() { return reinterpret_cast<unsigned char *>(state.get()); }

  // Flips bits of one byte, digests, and flips them back.
  bool poke_changes_digest(size_t offset, unsigned char bits) {
    // XOR with the same bits twice restores the byte, so pokes leave no trace and can follow one
    // another in any order.
    raw()[offset] ^= bits;
    uint64_t d = state_digest(*state);
    raw()[offset] ^= bits;
    return d != baseline;
  }

  // Checks every byte of the record at `base`: shared bytes change the digest (flipping the
  // lowest bit of each byte, and the sign bit of each field's last byte), others never do.
  void check_record(const char *what, size_t base, const std::vector<Span> &spans, size_t size) {
    std::vector<ByteKind> kinds = byte_kinds(spans, size);
    for (size_t b = 0; b < size; b++) {
      bool changed = poke_changes_digest(base + b, 0x01);
      // Checks both directions: a shared byte that is ignored fails, and so does a padding byte
      // that counts.
      EXPECT_EQ(changed, kinds[b] == ByteKind::shared) << what << " " << field_at(spans, b) << " byte " << b;
    }
    for (const Span &s : spans)
      EXPECT_EQ(poke_changes_digest(base + s.offset + s.size - 1, 0x80), s.shared) << what << " field " << s.name;
  }

  std::unique_ptr<GameState> state;
  uint64_t baseline = 0;
};

TEST_F(StateDigest, EveryWormFieldByteCounts) {
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    check_record(("worm " + std::to_string(slot)).c_str(), offsetof(GameState, worms) + slot * sizeof(Worm), worm_spans,
                 sizeof(Worm));
}

TEST_F(StateDigest, EveryPoolSlotByteCounts) {
  // Each poke digests the state anew, so the large pools are sampled at both ends, next to the
  // start and in the middle, while the worms above are checked in full.
  for (int slot : {0, 1, MAX_WEAPON_OBJECTS / 2, MAX_WEAPON_OBJECTS - 1})
    check_record(("weapon object " + std::to_string(slot)).c_str(),
                 offsetof(GameState, weapon_objects) + slot * sizeof(WeaponObject), weapon_object_spans,
                 sizeof(WeaponObject));
  for (int slot : {0, 1, MAX_PARTICLES / 2, MAX_PARTICLES - 1})
    check_record(("particle " + std::to_string(slot)).c_str(), offsetof(GameState, particles) + slot * sizeof(Particle),
                 particle_spans, sizeof(Particle));
  for (int slot : {0, 1, MAX_SPECIAL_OBJECTS / 2, MAX_SPECIAL_OBJECTS - 1})
    check_record(("special object " + std::to_string(slot)).c_str(),
                 offsetof(GameState, special_objects) + slot * sizeof(SpecialObject), special_object_spans,
                 sizeof(SpecialObject));
}

TEST_F(StateDigest, EveryCounterCounts) {
  std::vector<Span> counters;
  // Leaves out the record arrays, which are larger than four bytes and are checked through their
  // own tables.
  for (const Span &s : game_spans)
    if (s.size <= sizeof(int32_t))
      counters.push_back(s);
  for (const Span &s : counters)
    for (size_t b = 0; b < s.size; b++)
      EXPECT_EQ(poke_changes_digest(s.offset + b, 0x01), s.shared) << s.name << " byte " << b;
  // And the padding between the counters and the records.
  std::vector<ByteKind> kinds = byte_kinds(game_spans, sizeof(GameState));
  for (size_t b = 0; b < sizeof(GameState); b++)
    if (kinds[b] == ByteKind::padding) {
      EXPECT_FALSE(poke_changes_digest(b, 0x01)) << "GameState padding byte " << b;
    }
}

TEST_F(StateDigest, NameBytesAfterTheTerminatorDoNotCount) {
  strcpy(state->worms[2].name, "Bob");
  // The new name changes the digest; against the baseline from SetUp the pokes below would all
  // seem to matter.
  baseline = state_digest(*state);
  size_t name = offsetof(GameState, worms) + 2 * sizeof(Worm) + offsetof(Worm, name);
  // "Bob" fills bytes 0 to 2 and its terminator byte 3. Behind it lie leftover 'A' bytes, which
  // 0x41 turns into zeros, and the old final zero, which it turns into an 'A'.
  for (size_t b = 4; b < NAME_BYTES; b++)
    EXPECT_FALSE(poke_changes_digest(name + b, 0x41)) << b;
  // Byte 3 is the terminator: flipped to 1 it no longer ends the name, which then runs on into the
  // leftover bytes.
  for (size_t b = 0; b < 4; b++)
    EXPECT_TRUE(poke_changes_digest(name + b, 0x01)) << b;
}

TEST_F(StateDigest, MovingAnObjectToAnotherSlotChangesTheDigest) {
  // The fill gives the two slots different contents, so the swap alters which slot holds what but
  // not the set of particles.
  std::swap(state->particles[0], state->particles[1]);
  EXPECT_NE(state_digest(*state), baseline);
}

// Builds the same world into memory filled with `junk`: only the fields are assigned.
void build_world(GameState &g, unsigned char junk) {
  // Each field must be assigned below. One that is left out keeps the junk, and two worlds built
  // with different junk then digest differently.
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
  for (int i = 0; i < MAX_WEAPON_OBJECTS; i++) {
    WeaponObject &o = g.weapon_objects[i];
    o.alive = static_cast<int8_t>(i & 1);
    o.owner = 1;
    o.def = 3;
    o.anim = o.x = o.y = o.vx = o.vy = o.prev_x = o.prev_y = o.px = o.py = o.frame_px = o.frame_py = o.born_at = i;
  }
  for (int i = 0; i < MAX_PARTICLES; i++) {
    Particle &p = g.particles[i];
    // Slots 0, 3, 6 and so on are alive and the rest dead, yet the dead ones get their fields
    // assigned too, because the digest reads them as well.
    p.alive = static_cast<int8_t>(i % 3 == 0);
    p.owner = -1;
    p.weapon = -1;
    p.def = 2;
    // Negative values set the high bytes of the wider fields, which small positive numbers leave
    // at zero.
    p.anim = p.x = p.y = p.vx = p.vy = p.prev_x = p.prev_y = p.px = p.py = p.born_at = -i;
  }
  for (int i = 0; i < MAX_SPECIAL_OBJECTS; i++) {
    SpecialObject &o = g.special_objects[i];
    o.alive = 1;
    o.def = 4;
    o.px = o.py = o.born_at = 2 * i;
  }
}

TEST(StateDigestEquality, TwoWorldsBuiltAlikeDigestAlike) {
  auto a = std::make_unique<GameState>(), b = std::make_unique<GameState>();
  // 0xAA and 0x55 differ in all eight bits, so any junk byte that leaked into the digest would
  // differ between the two worlds.
  build_world(*a, 0xAA);
  build_world(*b, 0x55);
  EXPECT_EQ(state_digest(*a), state_digest(*b));
  // One more round in one slot of one worm must be enough to tell the worlds apart.
  b->worms[1].ammo[4]++;
  EXPECT_NE(state_digest(*a), state_digest(*b));
  // Program start: two zero states.
  auto c = std::make_unique<GameState>(), d = std::make_unique<GameState>();
  // make_unique value-initialises the states, so names are empty and counters zero; the digest has
  // to cope with that too.
  EXPECT_EQ(state_digest(*c), state_digest(*d));
  EXPECT_NE(state_digest(*c), state_digest(*a));
}

} // namespace

namespace {

// A recording writes a name's spaces and control bytes as '_' (and nothing as "_"); a replay can
// only seat that, so the digest reads names the same way.
TEST(StateDigestNames, NamesCountAsARecordingWritesThem) {
  // Each row puts one name into worm 1 of two otherwise zero states and says whether the digests
  // must agree. The last two rows guard the other side: a different letter or an extra trailing
  // '_' still counts.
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
