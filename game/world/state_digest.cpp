// A hash of the shared fields of the world state, field by field.
#include "world/state_digest.h"

#include "world/game_state.h"

#include <initializer_list>

namespace {

// One 64-bit value per step: xor it in, multiply by an odd constant, fold the high half down.
// Each step is a bijection of the running hash for a given value and injective in the value,
// so a change of any one field always changes the digest. (Byte by byte it cost eight times
// as much, and the digest log and the lock-step tests take one every frame.)
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void value(int64_t v) {
    h ^= static_cast<uint64_t>(v);
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
  }
  void byte(uint8_t b) { value(b); }
  template <typename T, int N> void values(const T (&a)[N]) {
    for (const T &v : a)
      value(v);
  }
};

void hash_worm(Hasher &k, const Worm &w) {
  for (int i = 0; i < NAME_BYTES && w.name[i]; i++)
    k.byte(static_cast<uint8_t>(w.name[i]));
  k.byte(0);
  for (int64_t v : {int64_t{w.slot},
                    int64_t{w.health},
                    int64_t{w.kills},
                    int64_t{w.lives},
                    int64_t{w.facing},
                    int64_t{w.aim},
                    int64_t{w.walk_frame},
                    int64_t{w.join_state},
                    int64_t{w.team},
                    int64_t{w.px},
                    int64_t{w.py},
                    int64_t{w.hook_px},
                    int64_t{w.hook_py},
                    int64_t{w.x},
                    int64_t{w.y},
                    int64_t{w.vx},
                    int64_t{w.vy},
                    int64_t{w.prev_x},
                    int64_t{w.prev_y},
                    int64_t{w.rope_length},
                    int64_t{w.hooked_worm},
                    int64_t{w.airborne},
                    int64_t{w.rope_out},
                    int64_t{w.hook_fixed},
                    int64_t{w.hook_holding},
                    int64_t{w.jump_released},
                    int64_t{w.hook_on_worm},
                    int64_t{w.walk_frame_rising},
                    int64_t{w.walk_released},
                    int64_t{w.standing},
                    int64_t{w.rope_keys_released},
                    int64_t{w.hook_x},
                    int64_t{w.hook_y},
                    int64_t{w.hook_vx},
                    int64_t{w.hook_vy},
                    int64_t{w.aim_ready_at},
                    int64_t{w.walk_step_at},
                    int64_t{w.fire_cone_until},
                    int64_t{w.dig_ready_at},
                    int64_t{w.respawn_at},
                    int64_t{w.rope_sound_at},
                    int64_t{w.current_slot}})
    k.value(v);
  k.values(w.controls);
  k.values(w.weapons);
  k.values(w.reload_progress);
  k.values(w.ammo);
  k.values(w.ready_at);
}

} // namespace

uint64_t state_digest(const GameState &s) {
  Hasher k;
  k.value(s.frame_counter);
  k.value(s.player_count);
  k.value(s.random_cursor);
  k.value(s.next_start_point);
  for (const Worm &w : s.worms)
    hash_worm(k, w);
  for (const WeaponObject &o : s.weapon_objects)
    for (int64_t v : {int64_t{o.alive}, int64_t{o.owner}, int64_t{o.def}, int64_t{o.anim}, int64_t{o.x}, int64_t{o.y},
                      int64_t{o.vx}, int64_t{o.vy}, int64_t{o.prev_x}, int64_t{o.prev_y}, int64_t{o.px}, int64_t{o.py},
                      int64_t{o.frame_px}, int64_t{o.frame_py}, int64_t{o.born_at}})
      k.value(v);
  for (const Particle &p : s.particles)
    for (int64_t v : {int64_t{p.alive}, int64_t{p.owner}, int64_t{p.weapon}, int64_t{p.def}, int64_t{p.anim},
                      int64_t{p.x}, int64_t{p.y}, int64_t{p.vx}, int64_t{p.vy}, int64_t{p.prev_x}, int64_t{p.prev_y},
                      int64_t{p.px}, int64_t{p.py}, int64_t{p.born_at}})
      k.value(v);
  for (const SpecialObject &o : s.special_objects)
    for (int64_t v : {int64_t{o.alive}, int64_t{o.def}, int64_t{o.px}, int64_t{o.py}, int64_t{o.born_at}})
      k.value(v);
  return k.h;
}
