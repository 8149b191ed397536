// The content fingerprint: the loaded values, walked through the loaders' own key tables.
#include "record/content_fingerprint.h"

#include "content/game_rules.h"
#include "content/images.h"
#include "content/level.h"
#include "content/object_defs.h"
#include "content/special_defs.h"
#include "content/weapon_defs.h"
#include "core/settings.h"
#include "record/world_dump.h"

#include <zlib.h>

#include <cstdio>

namespace {

// Boils the loaded content down to three CRCs and one over those three, and puts into words where
// two such results differ. Each part starts a fresh Crc and feeds it values in a fixed order, with
// counts ahead of the items they cover. Reordering a key table or the add calls therefore changes
// the fingerprint of unchanged content. The values are read straight from the loaded globals, so
// content_fingerprint describes whatever they hold when it is called.
struct Crc {
  uLong value = crc32(0L, Z_NULL, 0);
  void add(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    // The bytes are split off by shifts, lowest first, so the result does not depend on the
    // machine's byte order: 258 goes in as 2, 1, 0, 0.
    const Bytef bytes[4] = {static_cast<Bytef>(u), static_cast<Bytef>(u >> 8), static_cast<Bytef>(u >> 16),
                            static_cast<Bytef>(u >> 24)};
    value = crc32(value, bytes, 4);
  }
  template <typename R, typename Keys> void add_keys(const R &record, Keys keys) {
    int32_t place = 0;
    for (const auto &k : keys) {
      // A key marked `added` counts only when it differs from its default, so content that leaves
      // it alone has the same fingerprint as without the key. With default 0 at place 5, a value
      // of 3 feeds 5 and then 3, while a value of 0 feeds nothing.
      if (!k.added) {
        add(config_key_value(record, k));
      } else if (config_key_value(record, k) != k.def) {
        add(place); // so that two such keys cannot pass for each other
        add(config_key_value(record, k));
      }
      // Every key moves the place on, fed or not, so a key put in ahead of an added one changes
      // what that one feeds.
      place++;
    }
  }
  uint32_t result() const { return static_cast<uint32_t>(value); }
};

uint32_t definitions_crc() {
  Crc c;
  c.add(weapon_count);
  c.add(object_count);
  c.add(special_count);
  for (int i = 0; i < weapon_count; i++) {
    const WeaponDef &w = weapon_defs[i];
    // Naming the type makes the definition be read as its FlightKeys part, which is what this key
    // table describes.
    c.add_keys<FlightKeys>(w, flight_keys());
    c.add_keys<WeaponDef>(w, weapon_keys());
    c.add(w.ReloadSound);
  }
  for (int i = 0; i < object_count; i++) {
    c.add_keys<FlightKeys>(object_defs[i], flight_keys());
    c.add_keys<ObjectDef>(object_defs[i], object_keys());
  }
  for (int i = 0; i < special_count; i++)
    c.add_keys<SpecialDef>(special_defs[i], special_keys());
  return c.result();
}

uint32_t rules_crc() {
  Crc c;
  c.add_keys<GameRules>(rules, rules_keys());
  c.add(settings.FriendlyFire);
  c.add(settings.InstantReload);
  c.add(settings.GameType);
  c.add(settings.Teamplay);
  c.add(hole_stamp_count);
  for (int i = 0; i < hole_stamp_count && i < MAX_HOLE_STAMPS; i++)
    c.add(static_cast<int32_t>(image_crc(hole_stamps[i])));
  return c.result();
}

uint32_t level_crc() {
  Crc c;
  c.add(level.Width);
  c.add(level.Height);
  c.add(level.JumperForce);
  c.add(level.KickerForce);
  c.add(level.start_point_count);
  for (int i = 0; i < level.start_point_count && i < MAX_START_POINTS; i++) {
    c.add(level.start_points[i].x);
    c.add(level.start_points[i].y);
  }
  c.add(static_cast<int32_t>(image_crc(level.image)));
  c.add(static_cast<int32_t>(image_crc(level.material)));
  return c.result();
}

} // namespace

ContentFingerprint content_fingerprint() {
  ContentFingerprint f{};
  f.definitions = definitions_crc();
  f.rules = rules_crc();
  f.level = level_crc();
  Crc all;
  all.add(static_cast<int32_t>(f.definitions));
  all.add(static_cast<int32_t>(f.rules));
  all.add(static_cast<int32_t>(f.level));
  f.all = all.result();
  return f;
}

void fingerprint_difference(const ContentFingerprint &a, const ContentFingerprint &b, char *out, int out_size) {
  const char *parts[3];
  int n = 0;
  if (a.definitions != b.definitions)
    parts[n++] = "the definitions";
  if (a.rules != b.rules)
    parts[n++] = "the rules";
  if (a.level != b.level)
    parts[n++] = "the level";
  // Tested only when no part differs, so `n` stays at 3 or below and `parts` cannot overflow.
  if (n == 0 && a.all != b.all)
    parts[n++] = "the fingerprints"; // a hand-edited line whose parts do not add up
  switch (n) {
  case 0:
    snprintf(out, static_cast<size_t>(out_size), "%s", "");
    break;
  case 1:
    snprintf(out, static_cast<size_t>(out_size), "%s", parts[0]);
    break;
  case 2:
    snprintf(out, static_cast<size_t>(out_size), "%s and %s", parts[0], parts[1]);
    break;
  default:
    snprintf(out, static_cast<size_t>(out_size), "%s, %s and %s", parts[0], parts[1], parts[2]);
  }
}
