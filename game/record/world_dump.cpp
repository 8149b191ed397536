// The text dump of the world, block by block.
#include "record/world_dump.h"

#include "content/level.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/sound_requests.h"
#include "world/state_fields.h"

#include <zlib.h>

#include <cstddef>
#include <vector>

namespace {

// " name=value" for one field in its list's order: an array's elements joined by commas, a
// reference below 0 as "-". The worm's name is left out (the line would no longer split at its
// spaces), and so is a pool slot's alive flag: only slots in use get a line. A field added since
// dumps were first written shows only while it is not 0, so a world that never sets it dumps
// as it did before.
bool all_zero(const void *record, const StateField &field) {
  for (uint32_t i = 0; i < field.count; i++)
    if (field_value(record, field, i) != 0)
      return false;
  return true;
}

void put_field(FILE *f, const void *record, const StateField &field, const char *prefix = "") {
  if (field.kind == FieldKind::text || field.kind == FieldKind::in_use || field.kind == FieldKind::records)
    return;
  if (field.kind == FieldKind::added_number && all_zero(record, field))
    return;
  fprintf(f, " %s%s=", prefix, field.name);
  for (uint32_t i = 0; i < field.count; i++) {
    int value = field_value(record, field, i);
    if (field.kind == FieldKind::reference && value < 0)
      fprintf(f, i ? ",-" : "-");
    else
      fprintf(f, i ? ",%d" : "%d", value);
  }
}

void write_worm(FILE *f, int slot) {
  const Worm &w = game.worms[slot];
  fprintf(f, "worm %d", slot);
  for (const StateField &field : worm_fields())
    if (field.offset == offsetof(Worm, hooked_worm) && !w.hook_on_worm)
      fprintf(f, " %s=-", field.name); // a slot only while the hook holds a worm
    else
      put_field(f, &w, field);
  // The worm's jumps, kept apart from its record, on its line.
  for (const StateField &field : worm_jump_fields())
    put_field(f, &game.worm_jumps[slot], field, "jump_");
  fputc('\n', f);
}

// A line per slot in use, labelled with the slot's number.
template <typename T, int N>
void write_pool(FILE *f, const char *label, const T (&pool)[N], std::span<const StateField> fields) {
  for (int i = 0; i < N; i++) {
    if (!pool[i].alive)
      continue;
    fprintf(f, "%s %d", label, i);
    for (const StateField &field : fields)
      put_field(f, &pool[i], field);
    fputc('\n', f);
  }
}

} // namespace

uint32_t image_crc(BITMAP *image) {
  uLong crc = crc32(0L, Z_NULL, 0);
  if (!image)
    return static_cast<uint32_t>(crc);
  static std::vector<Bytef> row; // grows once to the widest image; never during a frame's update
  row.resize(static_cast<size_t>(image->w) * 4);
  bool direct = bitmap_color_depth(image) == 32 && is_memory_bitmap(image);
  for (int y = 0; y < image->h; y++) {
    const uint32_t *line = direct ? reinterpret_cast<const uint32_t *>(image->line[y]) : nullptr;
    for (int x = 0; x < image->w; x++) {
      uint32_t p = (line ? line[x] : static_cast<uint32_t>(image_pixel(image, x, y))) & 0xFFFFFFu;
      Bytef *b = &row[static_cast<size_t>(x) * 4];
      b[0] = static_cast<Bytef>(p);
      b[1] = static_cast<Bytef>(p >> 8);
      b[2] = static_cast<Bytef>(p >> 16);
      b[3] = 0;
    }
    crc = crc32(crc, row.data(), static_cast<uInt>(row.size()));
  }
  return static_cast<uint32_t>(crc);
}

void write_world_dump(FILE *f) {
  fprintf(f, "frame %d cursor %d players %d next_start %d level %08x material %08x\n", game.frame_counter,
          game.random_cursor, game.player_count, game.next_start_point, image_crc(level.image),
          image_crc(level.material));
  for (int i = 0; i < slots_in_use(); i++)
    write_worm(f, i);
  write_pool(f, "wobj", game.weapon_objects, weapon_object_fields());
  write_pool(f, "part", game.particles, particle_fields());
  write_pool(f, "spec", game.special_objects, special_object_fields());
  for (int i = 0; i < sound_request_count(); i++)
    fprintf(f, "sound %d %d\n", sound_request(i).number, sound_request(i).volume);
}
