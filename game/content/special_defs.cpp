// Loading the special definitions.
#include "content/special_defs.h"

// Fills the table of special definitions, one numbered section per entry. Loading, reset and
// lookup share `table`; `read_special` supplies the values of an entry, drawing solely on `keys`.
SpecialDef special_defs[MAX_DEFINITIONS];
int special_count;

namespace {

using S = SpecialDef;

// With no keys configured, NumFrames and FrameDelay are both 1, giving a life of 1 x 1 = 1 frame.
// FirstFrame and NumFrames keep 8 signed bits, so a configured 130 becomes -126.
const ConfigKey<S> keys[] = {
    key_int8<S>(nullptr, "FirstFrame", &S::FirstFrame, 0), key_int8<S>(nullptr, "NumFrames", &S::NumFrames, 1),
    key_int<S>(nullptr, "FrameDelay", &S::FrameDelay, 1),  key_int<S>(nullptr, "Hole", &S::Hole, -1),
    key_int<S>(nullptr, "BlowOnHit", &S::BlowOnHit, 0),    key_int<S>(nullptr, "DetectDist", &S::DetectDist, 0),
    key_int<S>(nullptr, "Damage", &S::Damage, 0),          key_int<S>(nullptr, "FirstSound", &S::FirstSound, -1),
    key_int<S>(nullptr, "NumSounds", &S::NumSounds, 1),    key_int<S>(nullptr, "FlashTime", &S::FlashTime, 0),
    key_int<S>(nullptr, "ShakeTime", &S::ShakeTime, 0),
};

const DefinitionTable<SpecialDef> table{special_defs, special_count};

void read_special(SpecialDef &d, const char *section) { read_config_keys<SpecialDef>(d, keys, section); }

} // namespace

std::span<const ConfigKey<SpecialDef>> special_keys() { return keys; }

void reset_special_defs() { table.reset(); }

void load_special_defs() { table.load("SpecialObjCount", "Special.%d", "Loaded %d special objects...", read_special); }

const SpecialDef *special_def(int number) { return table.find(number); }
