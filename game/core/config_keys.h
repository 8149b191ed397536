// A record's configuration keys as data: the section, the key, the field the value goes into,
// whether the field holds 8 bits, and the default. A loader reads through its table; the tests
// iterate the same table.
#pragma once

#include "core/config.h"

#include <cstdint>
#include <span>

template <typename R> struct ConfigKey {
  const char *section; // null: the section the reader is given (a definition's own)
  const char *name;
  int R::*field;     // an int field, or
  int8_t R::*field8; // a field that keeps the low 8 bits of the number, read as signed
  int def;
  // A key added after recordings first carried content fingerprints: a fingerprint counts it
  // only while its value differs from the default, so content that leaves it alone keeps the
  // fingerprint it had before the key existed.
  bool added = false;
};

template <typename R> constexpr ConfigKey<R> key_int(const char *section, const char *name, int R::*f, int def) {
  return ConfigKey<R>{section, name, f, nullptr, def};
}
template <typename R> constexpr ConfigKey<R> key_int8(const char *section, const char *name, int8_t R::*f, int def) {
  return ConfigKey<R>{section, name, nullptr, f, def};
}

// An int key of the kind `added` describes.
template <typename R> constexpr ConfigKey<R> key_added_int(const char *section, const char *name, int R::*f, int def) {
  return ConfigKey<R>{section, name, f, nullptr, def, true};
}

// The key's value in the record as an int.
template <typename R> int config_key_value(const R &r, const ConfigKey<R> &k) {
  return k.field ? r.*k.field : int{r.*k.field8};
}

// Reads every key of `keys` into `r` through the configuration lookup, in table order.
template <typename R> void read_config_keys(R &r, std::span<const ConfigKey<R>> keys, const char *section = nullptr) {
  for (const ConfigKey<R> &k : keys) {
    const char *s = k.section ? k.section : section;
    if (k.field)
      r.*k.field = config_int(s, k.name, k.def);
    else
      r.*k.field8 = config_int8(s, k.name, k.def);
  }
}
