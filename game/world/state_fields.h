// The fields of the world's records as data: one list per record, in record order, naming each
// field with where it lies and how its value reads. The digest, the dump and the tests walk these
// lists, so a field added to a record is added here once and then counts everywhere.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

enum class FieldKind : uint8_t {
  number, // a signed integer, or an array of them
  // A number added to its record after digest logs were first written: the digest counts it
  // only while it is not 0, so a world that never sets it digests as it did before.
  added_number,
  reference, // a worm slot or a definition number; negative means none
  in_use,    // a pool slot's alive flag: a dump lists the slots in use and leaves it out
  text,      // the worm's name: NUL-terminated, the bytes after the terminator count for nothing
  records,   // an array of records of another list (GameState's worms and pools)
};

struct StateField {
  const char *name;
  uint32_t offset;       // bytes from the start of the record
  uint32_t element_size; // bytes of one element: 1, 2 or 4 (a signed integer), or a record's size
  uint32_t count;        // elements: 1, or the array's length
  FieldKind kind;
  std::span<const StateField> element_fields; // records: the list of the element's record
};

std::span<const StateField> worm_fields();
std::span<const StateField> weapon_object_fields();
std::span<const StateField> particle_fields();
std::span<const StateField> special_object_fields();
std::span<const StateField> worm_jump_fields();
// The counters, and the worms, the three pools and the worms' jumps, each array as one field of
// kind records.
std::span<const StateField> game_state_fields();

// Element `index` of a number, reference, in_use or text field of the record at `record`, as a
// signed value.
inline int32_t field_value(const void *record, const StateField &f, uint32_t index = 0) {
  const unsigned char *at = static_cast<const unsigned char *>(record) + f.offset + index * f.element_size;
  switch (f.element_size) {
  case 1: {
    int8_t v;
    memcpy(&v, at, 1);
    return v;
  }
  case 2: {
    int16_t v;
    memcpy(&v, at, 2);
    return v;
  }
  default: {
    int32_t v;
    memcpy(&v, at, 4);
    return v;
  }
  }
}
