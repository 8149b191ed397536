// Loading the object definitions.
#include "content/object_defs.h"

// Fills the object table from numbered configuration sections. Loading, reset and lookup all go
// through `table`, which is built over this array and its count.
ObjectDef object_defs[MAX_DEFINITIONS];
int object_count;

namespace {

const ConfigKey<ObjectDef> keys[] = {
    key_int8<ObjectDef>(nullptr, "DrawOnGround", &ObjectDef::DrawOnGround, 0),
};

const DefinitionTable<ObjectDef> table{object_defs, object_count};

// `keys` names no section of its own, so DrawOnGround is looked up in the `section` passed here.
void read_object(ObjectDef &d, const char *section) {
  read_config_keys<FlightKeys>(d, flight_keys(), section);
  read_config_keys<ObjectDef>(d, keys, section);
}

} // namespace

std::span<const ConfigKey<ObjectDef>> object_keys() { return keys; }

void reset_object_defs() { table.reset(); }

void load_object_defs() { table.load("WeapObjCount", "Object.%d", "Loaded %d objects...", read_object); }

const ObjectDef *object_def(int number) { return table.find(number); }
