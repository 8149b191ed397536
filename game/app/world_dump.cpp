// The text dump of the world, block by block.
#include "app/world_dump.h"

#include "content/level.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/sound_requests.h"

#include <zlib.h>

#include <vector>

namespace {

// Writes "name=v0,v1,..." for an array field.
template <typename T, int N> void put_array(FILE *f, const char *name, const T (&a)[N]) {
  // The length comes from the array's type, so a field that grows is dumped whole. The cast makes
  // small types print as numbers: {3, 0, 7} named "ammo" gives " ammo=3,0,7".
  fprintf(f, " %s=", name);
  for (int i = 0; i < N; i++)
    fprintf(f, i ? ",%d" : "%d", static_cast<int>(a[i]));
}

// The leading space separates the fields, so a line begins with its kind and number. Flags arrive
// as int and print as 0 or 1.
void put(FILE *f, const char *name, int value) { fprintf(f, " %s=%d", name, value); }

// A reference: its number, or "-" for none.
void put_ref(FILE *f, const char *name, int value) {
  if (value < 0)
    fprintf(f, " %s=-", name);
  else
    fprintf(f, " %s=%d", name, value);
}

// One line per worm. The number after "worm" is the index in the array and "slot" is the worm's
// own field, so a disagreement between them shows.
void write_worm(FILE *f, int slot) {
  const Worm &w = game.worms[slot];
  fprintf(f, "worm %d", slot);
  put(f, "slot", w.slot);
  put(f, "health", w.health);
  put(f, "kills", w.kills);
  put(f, "lives", w.lives);
  put(f, "facing", w.facing);
  put(f, "aim", w.aim);
  put(f, "walk_frame", w.walk_frame);
  put(f, "join_state", w.join_state);
  put(f, "team", w.team);
  put(f, "px", w.px);
  put(f, "py", w.py);
  put(f, "hook_px", w.hook_px);
  put(f, "hook_py", w.hook_py);
  put(f, "x", w.x);
  put(f, "y", w.y);
  put(f, "vx", w.vx);
  put(f, "vy", w.vy);
  put(f, "prev_x", w.prev_x);
  put(f, "prev_y", w.prev_y);
  put(f, "rope_length", w.rope_length);
  // The number counts only while the hook is on a worm; otherwise whatever the field still holds
  // is left out, and cannot make two like worlds differ in the dump.
  if (w.hook_on_worm)
    put(f, "hooked_worm", w.hooked_worm);
  else
    fprintf(f, " hooked_worm=-");
  put(f, "airborne", w.airborne);
  put(f, "rope_out", w.rope_out);
  put(f, "hook_fixed", w.hook_fixed);
  put(f, "hook_holding", w.hook_holding);
  put(f, "jump_released", w.jump_released);
  put(f, "hook_on_worm", w.hook_on_worm);
  put(f, "walk_frame_rising", w.walk_frame_rising);
  put(f, "walk_released", w.walk_released);
  put(f, "standing", w.standing);
  put(f, "rope_keys_released", w.rope_keys_released);
  put_array(f, "controls", w.controls);
  put(f, "hook_x", w.hook_x);
  put(f, "hook_y", w.hook_y);
  put(f, "hook_vx", w.hook_vx);
  put(f, "hook_vy", w.hook_vy);
  put(f, "aim_ready_at", w.aim_ready_at);
  put(f, "walk_step_at", w.walk_step_at);
  put(f, "fire_cone_until", w.fire_cone_until);
  put(f, "dig_ready_at", w.dig_ready_at);
  put(f, "respawn_at", w.respawn_at);
  put(f, "rope_sound_at", w.rope_sound_at);
  put_array(f, "weapons", w.weapons);
  put_array(f, "reload_progress", w.reload_progress);
  put_array(f, "ammo", w.ammo);
  put_array(f, "ready_at", w.ready_at);
  put(f, "current_slot", w.current_slot);
  fputc('\n', f);
}

// The fields a weapon object and a particle share, after their references.
template <typename T> void put_motion(FILE *f, const T &o) {
  // Has to be the last call for an object, since it also ends the line. It reads the fields by
  // name, so a type passed here needs each of them.
  put(f, "anim", o.anim);
  put(f, "x", o.x);
  put(f, "y", o.y);
  put(f, "vx", o.vx);
  put(f, "vy", o.vy);
  put(f, "prev_x", o.prev_x);
  put(f, "prev_y", o.prev_y);
  put(f, "px", o.px);
  put(f, "py", o.py);
  put(f, "born_at", o.born_at);
  fputc('\n', f);
}

} // namespace

// A checksum of the colours, row by row from the top. Without an image it is zlib's starting
// value, 0, which the dump prints as 00000000.
uint32_t image_crc(BITMAP *image) {
  uLong crc = crc32(0L, Z_NULL, 0);
  if (!image)
    return static_cast<uint32_t>(crc);
  static std::vector<Bytef> row; // grows once to the widest image; never during a frame's update
  row.resize(static_cast<size_t>(image->w) * 4);
  // Only a 32-bit bitmap in memory can be read straight from its rows; other depths and kinds go
  // through image_pixel. The mask below drops the top byte on both ways, so that it never affects
  // the checksum.
  bool direct = bitmap_color_depth(image) == 32 && is_memory_bitmap(image);
  for (int y = 0; y < image->h; y++) {
    const uint32_t *line = direct ? reinterpret_cast<const uint32_t *>(image->line[y]) : nullptr;
    for (int x = 0; x < image->w; x++) {
      uint32_t p = (line ? line[x] : static_cast<uint32_t>(image_pixel(image, x, y))) & 0xFFFFFFu;
      // The bytes are laid out by shifts, lowest first, so the checksum does not depend on the
      // machine's byte order: 0x123456 becomes 56 34 12 00.
      Bytef *b = &row[static_cast<size_t>(x) * 4];
      b[0] = static_cast<Bytef>(p);
      b[1] = static_cast<Bytef>(p >> 8);
      b[2] = static_cast<Bytef>(p >> 16);
      b[3] = 0;
    }
    // Passing the running value back in gives the same result as one call over the rows joined
    // together.
    crc = crc32(crc, row.data(), static_cast<uInt>(row.size()));
  }
  return static_cast<uint32_t>(crc);
}

// Writes the world as it stands at the call and leaves `f` open. Objects that are not alive are
// skipped but keep their place in the numbering: with 0 and 3 alive, the lines are "wobj 0" and
// "wobj 3". The same objects at other indices therefore give another dump.
void write_world_dump(FILE *f) {
  fprintf(f, "frame %d cursor %d players %d next_start %d level %08x material %08x\n", game.frame_counter,
          game.random_cursor, game.player_count, game.next_start_point, image_crc(level.image),
          image_crc(level.material));
  // Worms are written for the slots in use whatever their state, dead ones too; "health" and
  // "join_state" tell them apart.
  for (int i = 0; i < slots_in_use(); i++)
    write_worm(f, i);
  for (int i = 0; i < MAX_WEAPON_OBJECTS; i++) {
    const WeaponObject &o = game.weapon_objects[i];
    if (!o.alive)
      continue;
    fprintf(f, "wobj %d", i);
    put_ref(f, "owner", o.owner);
    put_ref(f, "def", o.def);
    // A constant, there so that these lines have the same fields in the same order as the "part"
    // lines.
    fprintf(f, " weapon=-");
    put_motion(f, o);
  }
  for (int i = 0; i < MAX_PARTICLES; i++) {
    const Particle &p = game.particles[i];
    if (!p.alive)
      continue;
    fprintf(f, "part %d", i);
    put_ref(f, "owner", p.owner);
    put_ref(f, "def", p.def);
    put_ref(f, "weapon", p.weapon);
    put_motion(f, p);
  }
  for (int i = 0; i < MAX_SPECIAL_OBJECTS; i++) {
    const SpecialObject &s = game.special_objects[i];
    if (!s.alive)
      continue;
    fprintf(f, "spec %d", i);
    put_ref(f, "def", s.def);
    put(f, "px", s.px);
    put(f, "py", s.py);
    put(f, "born_at", s.born_at);
    fputc('\n', f);
  }
  // The sounds still requested at this moment, in the order of the list; a dump taken after the
  // list is emptied has none.
  for (int i = 0; i < sound_request_count(); i++)
    fprintf(f, "sound %d %d\n", sound_request(i).number, sound_request(i).volume);
}
