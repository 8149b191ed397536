// One definition table: a fixed array of MAX_DEFINITIONS entries, the number loaded, a reset, a
// bounds-checked lookup, and the load loop every "<Kind>.%d" section list shares.
#pragma once

#include "core/config.h"
#include "core/limits.h"
#include "core/message_log.h"

#include <cstdio>

// A configured definition count as the number of table entries it fills.
inline int def_table_count(int configured) {
  return configured < 0 ? 0 : (configured > MAX_DEFINITIONS ? MAX_DEFINITIONS : configured);
}

template <typename Def> struct DefinitionTable {
  Def (&entries)[MAX_DEFINITIONS];
  int &count;

  // Every entry back to all zero, nothing loaded.
  void reset() const {
    for (Def &d : entries)
      d = Def{};
    count = 0;
  }
  // The definition with that number, or null when the number is outside the loaded table.
  const Def *find(int number) const { return (number >= 0 && number < count) ? &entries[number] : nullptr; }
  // Reads the count from `count_key` of section "Weapons", then each section `format` % n below
  // it through `read_one`, and logs `loaded_format` with the configured count.
  void load(const char *count_key, const char *format, const char *loaded_format,
            void (*read_one)(Def &, const char *section)) const {
    int configured = config_int("Weapons", count_key, 0);
    reset();
    count = def_table_count(configured);
    for (int n = 0; n < count; n++) {
      char section[32];
      snprintf(section, sizeof section, format, n);
      entries[n].Index = n;
      read_one(entries[n], section);
    }
    log_printf(loaded_format, configured);
  }
};
