// Slot search in the three object pools. Each search finds the first free slot counted from slot
// 0 upward; the rules for a full pool differ per pool and every peer must follow them.
//
// To find that slot without walking the busy front of a pool at every spawn, each pool keeps a
// hint below which every slot is alive. Freeing a slot through free_* lowers the hint; a frame
// starts by rebuilding the hints, so state written wholesale between frames (a reset, a copy)
// is taken as it stands. Within a frame every slot must be freed through free_*.
#pragma once

// First free weapon-object slot; with all 512 alive, slot 511 (which is then overwritten).
int find_weapon_object_slot();
// Whether all 512 weapon-object slots are alive.
bool weapon_objects_full();
// First free particle slot; with all 2048 alive, -1 (nothing is spawned).
int find_particle_slot();
// First free special-object slot; with all 1024 alive, slot 1023 (which is then overwritten).
int find_special_object_slot();

// Free one slot (alive = 0, nothing else is cleared).
void free_weapon_object(int slot);
void free_particle(int slot);
void free_special_object(int slot);

// Recomputes the hints from the pools as they stand.
void rebuild_pool_hints();
// Whether every slot below each hint is alive (for tests).
bool pool_hints_hold();

// How far up the weapon-object and particle pools live slots reach, for the motion loops of a
// frame: objects take the first free slot, so a busy pool is mostly free above a few hundred.
// The frame starts with nothing known; each spawn raises the extent to its slot, and the events'
// loops, which visit every slot anyway, give the highest live slot they passed. From then on to
// the frame's end no live slot lies at or above the extent, so the motion loops stop there.
// Outside world_frame, and before the events have run, the extent is the whole pool.
void begin_pool_extents(); // at the start of world_frame
void end_pool_extents();   // at its end
// The events' loops, once past every slot: `highest_live` is the highest slot they found alive,
// or -1.
void weapon_object_events_passed(int highest_live);
void particle_events_passed(int highest_live);
// A spawn making `slot` alive.
void weapon_object_spawned(int slot);
void particle_spawned(int slot);
// One above the highest slot that may be alive.
int weapon_object_extent();
int particle_extent();
