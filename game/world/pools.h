// Slot search in the three object pools. Each search runs from slot 0 upward for the first
// free slot; the rules for a full pool differ per pool and every peer must follow them.
#pragma once

// First free weapon-object slot; with all 512 alive, slot 511 (which is then overwritten).
int find_weapon_object_slot();
// First free particle slot; with all 2048 alive, -1 (nothing is spawned).
int find_particle_slot();
// First free special-object slot; with all 1024 alive, slot 1023 (which is then overwritten).
int find_special_object_slot();
