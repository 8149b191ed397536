// The records' field lists: each names every field of its record exactly once, in record order.
#include "world/state_fields.h"

#include "world/game_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Which bytes of R belong to a field: those whose change makes two records unequal. The
// record's own comparison goes member by member and skips the padding, so this knows every
// member, listed or not. A GameState's worm and pool arrays are left to their own lists (`skip`):
// comparing the whole state for each of their bytes would take minutes.
template <typename R> std::vector<bool> member_bytes(const std::vector<bool> &skip) {
  auto zero = std::make_unique<R>(), poked = std::make_unique<R>();
  std::vector<bool> member(sizeof(R), false);
  for (size_t b = 0; b < sizeof(R); b++) {
    if (skip[b])
      continue;
    *poked = *zero;
    reinterpret_cast<unsigned char *>(poked.get())[b] ^= 0x01;
    member[b] = !(*poked == *zero);
  }
  return member;
}

template <typename R> void expect_list_covers_record(const char *record, std::span<const StateField> fields) {
  SCOPED_TRACE(record);
  std::vector<const char *> owner(sizeof(R), nullptr); // the listed field each byte belongs to
  std::vector<bool> inside_records(sizeof(R), false);
  std::set<std::string> names;
  uint32_t end = 0;
  for (const StateField &f : fields) {
    EXPECT_TRUE(names.insert(f.name).second) << f.name << " is listed twice";
    EXPECT_GE(f.offset, end) << f.name << " is out of record order or overlaps the field before it";
    end = f.offset + f.element_size * f.count;
    ASSERT_LE(end, sizeof(R)) << f.name;
    for (uint32_t b = f.offset; b < end; b++) {
      EXPECT_EQ(owner[b], nullptr) << f.name << " overlaps " << owner[b];
      owner[b] = f.name;
      inside_records[b] = f.kind == FieldKind::records;
    }
  }
  std::vector<bool> member = member_bytes<R>(inside_records);
  for (size_t b = 0; b < sizeof(R); b++)
    if (!inside_records[b]) {
      EXPECT_EQ(member[b], owner[b] != nullptr)
          << "byte " << b
          << (owner[b] ? std::string(" is listed in ") + owner[b] + " but is padding"
                       : std::string(" belongs to a field missing from the list"));
    }
}

TEST(StateFields, EachListNamesEveryFieldOfItsRecordOnceInRecordOrder) {
  expect_list_covers_record<Worm>("Worm", worm_fields());
  expect_list_covers_record<WeaponObject>("WeaponObject", weapon_object_fields());
  expect_list_covers_record<Particle>("Particle", particle_fields());
  expect_list_covers_record<SpecialObject>("SpecialObject", special_object_fields());
  expect_list_covers_record<WormJump>("WormJump", worm_jump_fields());
  expect_list_covers_record<GameState>("GameState", game_state_fields());
}

TEST(StateFields, TheWorldsArraysOfRecordsPointToTheirRecordsLists) {
  struct Row {
    const char *name;
    std::span<const StateField> list;
    uint32_t size, count;
  } rows[] = {
      {"worms", worm_fields(), sizeof(Worm), MAX_PLAYERS},
      {"weapon_objects", weapon_object_fields(), sizeof(WeaponObject), MAX_WEAPON_OBJECTS},
      {"particles", particle_fields(), sizeof(Particle), MAX_PARTICLES},
      {"special_objects", special_object_fields(), sizeof(SpecialObject), MAX_SPECIAL_OBJECTS},
      {"worm_jumps", worm_jump_fields(), sizeof(WormJump), MAX_PLAYERS},
  };
  int records = 0;
  for (const StateField &f : game_state_fields()) {
    if (f.kind != FieldKind::records)
      continue;
    records++;
    const Row *row = nullptr;
    for (const Row &r : rows)
      if (std::string(r.name) == f.name)
        row = &r;
    ASSERT_NE(row, nullptr) << f.name;
    EXPECT_EQ(f.element_fields.data(), row->list.data()) << f.name;
    EXPECT_EQ(f.element_size, row->size) << f.name;
    EXPECT_EQ(f.count, row->count) << f.name;
  }
  EXPECT_EQ(records, 5);
}

TEST(StateFields, AFieldReadsAsTheSignedValueItHolds) {
  Worm w{};
  w.vx = -123456;
  w.aim = -3;
  w.ammo[4] = 77;
  Particle p{};
  p.def = -2;
  struct Row {
    const void *record;
    std::span<const StateField> list;
    const char *name;
    uint32_t index;
    int32_t expected;
  } rows[] = {
      {&w, worm_fields(), "vx", 0, -123456}, {&w, worm_fields(), "aim", 0, -3},     {&w, worm_fields(), "ammo", 4, 77},
      {&w, worm_fields(), "ammo", 3, 0},     {&p, particle_fields(), "def", 0, -2},
  };
  for (const Row &r : rows) {
    const StateField *f = nullptr;
    for (const StateField &g : r.list)
      if (std::string(g.name) == r.name)
        f = &g;
    ASSERT_NE(f, nullptr) << r.name;
    EXPECT_EQ(field_value(r.record, *f, r.index), r.expected) << r.name << "[" << r.index << "]";
  }
}

} // namespace
