// The field lists of the world's records.
#include "world/state_fields.h"

#include "world/game_state.h"

#include <cstddef>
#include <type_traits>

namespace {

// A field's entry from its type: the element's size and the number of elements.
template <typename M>
constexpr StateField field(const char *name, size_t offset, FieldKind kind,
                           std::span<const StateField> element_fields = {}) {
  using E = std::remove_extent_t<M>;
  // field_value reads 1, 2 or 4 bytes and nothing wider, so a 64-bit member has to be stopped
  // here. Only one array extent is stripped: an int32_t[5] member becomes element size 4 and count
  // 5, while a two-dimensional array leaves E an array and fails to compile.
  static_assert(std::is_class_v<E> || (std::is_integral_v<E> && sizeof(E) <= 4), "a field holds integers or records");
  return StateField{name,
                    static_cast<uint32_t>(offset),
                    static_cast<uint32_t>(sizeof(E)),
                    static_cast<uint32_t>(sizeof(M) / sizeof(E)),
                    kind,
                    element_fields};
}

// The name is the member's own, so a list cannot call a field by another name.
#define FIELD(Record, member, kind) field<decltype(Record::member)>(#member, offsetof(Record, member), FieldKind::kind)
// The offset is always taken within GameState, so this fits only its own arrays. The list must
// describe the array's element type, because hash_record steps by the element size and applies the
// list's offsets to each element.
#define RECORDS(member, list)                                                                                          \
  field<decltype(GameState::member)>(#member, offsetof(GameState, member), FieldKind::records, list)

// Order matters to the digest: hash_record takes the single values in list order first and the
// arrays in a second pass, so current_slot is hashed before weapons although it stands last.
// Moving a single value past another changes every digest.
constexpr StateField worm_list[] = {
    FIELD(Worm, name, text),
    FIELD(Worm, slot, number),
    FIELD(Worm, health, number),
    FIELD(Worm, kills, number),
    FIELD(Worm, lives, number),
    FIELD(Worm, facing, number),
    FIELD(Worm, aim, number),
    FIELD(Worm, walk_frame, number),
    FIELD(Worm, join_state, number),
    FIELD(Worm, team, number),
    FIELD(Worm, px, number),
    FIELD(Worm, py, number),
    FIELD(Worm, hook_px, number),
    FIELD(Worm, hook_py, number),
    FIELD(Worm, x, number),
    FIELD(Worm, y, number),
    FIELD(Worm, vx, number),
    FIELD(Worm, vy, number),
    FIELD(Worm, prev_x, number),
    FIELD(Worm, prev_y, number),
    FIELD(Worm, rope_length, number),
    FIELD(Worm, hooked_worm, reference), // a slot only while hook_on_worm is set
    FIELD(Worm, airborne, number),
    FIELD(Worm, rope_out, number),
    FIELD(Worm, hook_fixed, number),
    FIELD(Worm, hook_holding, number),
    FIELD(Worm, jump_released, number),
    FIELD(Worm, hook_on_worm, number),
    FIELD(Worm, walk_frame_rising, number),
    FIELD(Worm, walk_released, number),
    FIELD(Worm, standing, number),
    FIELD(Worm, rope_keys_released, number),
    FIELD(Worm, controls, number),
    FIELD(Worm, hook_x, number),
    FIELD(Worm, hook_y, number),
    FIELD(Worm, hook_vx, number),
    FIELD(Worm, hook_vy, number),
    FIELD(Worm, aim_ready_at, number),
    FIELD(Worm, walk_step_at, number),
    FIELD(Worm, fire_cone_until, number),
    FIELD(Worm, dig_ready_at, number),
    FIELD(Worm, respawn_at, number),
    FIELD(Worm, rope_sound_at, number),
    FIELD(Worm, weapons, number),
    FIELD(Worm, reload_progress, number),
    FIELD(Worm, ammo, number),
    FIELD(Worm, ready_at, number),
    FIELD(Worm, current_slot, number),
};

// The digest reads in_use and reference entries like plain numbers and does not skip free slots,
// so whatever a dead object leaves in its fields must be the same on every peer.
constexpr StateField weapon_object_list[] = {
    FIELD(WeaponObject, alive, in_use),    FIELD(WeaponObject, owner, reference), FIELD(WeaponObject, def, reference),
    FIELD(WeaponObject, anim, number),     FIELD(WeaponObject, x, number),        FIELD(WeaponObject, y, number),
    FIELD(WeaponObject, vx, number),       FIELD(WeaponObject, vy, number),       FIELD(WeaponObject, prev_x, number),
    FIELD(WeaponObject, prev_y, number),   FIELD(WeaponObject, px, number),       FIELD(WeaponObject, py, number),
    FIELD(WeaponObject, frame_px, number), FIELD(WeaponObject, frame_py, number), FIELD(WeaponObject, born_at, number),
};

// Entries count left to right, then down; realigning the columns must keep that sequence.
constexpr StateField particle_list[] = {
    FIELD(Particle, alive, in_use),  FIELD(Particle, owner, reference), FIELD(Particle, weapon, reference),
    FIELD(Particle, def, reference), FIELD(Particle, anim, number),     FIELD(Particle, x, number),
    FIELD(Particle, y, number),      FIELD(Particle, vx, number),       FIELD(Particle, vy, number),
    FIELD(Particle, prev_x, number), FIELD(Particle, prev_y, number),   FIELD(Particle, px, number),
    FIELD(Particle, py, number),     FIELD(Particle, born_at, number),
};

constexpr StateField special_object_list[] = {
    FIELD(SpecialObject, alive, in_use), FIELD(SpecialObject, def, reference),  FIELD(SpecialObject, px, number),
    FIELD(SpecialObject, py, number),    FIELD(SpecialObject, born_at, number),
};

// A value that is not 0 is hashed after its place, which includes its position in this list. With
// grace_frames at 3 for worm 2, the digest takes 2 << 40 | 1 << 20 | 0 and then 3. Swapping the
// entries or putting one in front changes those places.
constexpr StateField worm_jump_list[] = {
    FIELD(WormJump, buffer_frames, added_number),
    FIELD(WormJump, grace_frames, added_number),
};

// The four counters are hashed before any of the arrays, wherever they stand here, since
// hash_record leaves records to its last pass. The arrays then follow in list order, worm_jumps
// last.
constexpr StateField game_state_list[] = {
    FIELD(GameState, frame_counter, number),
    FIELD(GameState, player_count, number),
    RECORDS(worms, worm_list),
    RECORDS(weapon_objects, weapon_object_list),
    RECORDS(particles, particle_list),
    RECORDS(special_objects, special_object_list),
    FIELD(GameState, random_cursor, number),
    FIELD(GameState, next_start_point, number),
    RECORDS(worm_jumps, worm_jump_list),
};

#undef FIELD
#undef RECORDS

} // namespace

// The spans view constant arrays that live as long as the program. hash_added_number finds a
// field's position by subtracting pointers within the span, so it needs the entries in place, not
// copies of them.
std::span<const StateField> worm_fields() { return worm_list; }
std::span<const StateField> weapon_object_fields() { return weapon_object_list; }
std::span<const StateField> particle_fields() { return particle_list; }
std::span<const StateField> special_object_fields() { return special_object_list; }
std::span<const StateField> worm_jump_fields() { return worm_jump_list; }
// The root of the walk: state_digest starts here and reaches the other lists through
// element_fields.
std::span<const StateField> game_state_fields() { return game_state_list; }
