// A hash of the world state, field by field, through the records' field lists.
#include "world/state_digest.h"

#include "world/game_state.h"
#include "world/state_fields.h"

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
};

// A name counts with each space or control byte as '_' and an empty name as "_": the form
// recordings once carried (and the one a replay of such a recording can seat), so digest logs
// written then still compare with the replays of today.
void hash_name(Hasher &k, const unsigned char *name, uint32_t size) {
  uint32_t n = 0;
  for (; n < size && name[n]; n++)
    k.byte(name[n] <= 32 || name[n] == 127 ? '_' : name[n]);
  if (n == 0)
    k.byte('_');
  k.byte(0);
}

// Only the elements that are not 0, each after its place (the record's index in its array, the
// field's position in its list, the element's index), so that no two such values can pass for
// each other; a field that stays 0 adds nothing.
void hash_added_number(Hasher &k, const unsigned char *record, uint32_t record_index,
                       std::span<const StateField> fields, const StateField &f) {
  const int64_t position = &f - fields.data();
  for (uint32_t i = 0; i < f.count; i++)
    if (int32_t v = field_value(record, f, i); v != 0) {
      k.value(static_cast<int64_t>(record_index) << 40 | position << 20 | i);
      k.value(v);
    }
}

// A record's single values in list order, then its arrays, then the records inside it: the
// order in which every digest log so far was written, so it stays.
// `record_index`: the record's index in the array it belongs to.
void hash_record(Hasher &k, const unsigned char *record, std::span<const StateField> fields,
                 uint32_t record_index = 0) {
  for (const StateField &f : fields)
    if (f.kind == FieldKind::text)
      hash_name(k, record + f.offset, f.count);
    else if (f.kind == FieldKind::added_number)
      hash_added_number(k, record, record_index, fields, f);
    else if (f.kind != FieldKind::records && f.count == 1)
      k.value(field_value(record, f));
  for (const StateField &f : fields)
    if (f.kind != FieldKind::text && f.kind != FieldKind::records && f.kind != FieldKind::added_number && f.count > 1)
      for (uint32_t i = 0; i < f.count; i++)
        k.value(field_value(record, f, i));
  for (const StateField &f : fields)
    if (f.kind == FieldKind::records)
      for (uint32_t i = 0; i < f.count; i++)
        hash_record(k, record + f.offset + i * f.element_size, f.element_fields, i);
}

} // namespace

uint64_t state_digest(const GameState &s) {
  Hasher k;
  hash_record(k, reinterpret_cast<const unsigned char *>(&s), game_state_fields());
  return k.h;
}
