// Slot search in the object pools.
#include "world/pools.h"

#include "world/game_state.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Every slot below a hint is alive.
struct Hints {
  // Each value runs from 0 to its pool's size; the size itself means the last search found no free
  // slot.
  int weapon_object, particle, special_object;
};

// Zero at start, which holds for whatever the pools contain, since no slot lies below 0.
Hints hints;

// The extent of one pool (see pools.h). `known` is set once the events have passed every slot.
struct Extent {
  int top;
  bool in_frame, known;
};
Extent weapon_object_extent_now{MAX_WEAPON_OBJECTS, false, false};
Extent particle_extent_now{MAX_PARTICLES, false, false};

void begin(Extent &e) { e = {0, true, false}; }
void end(Extent &e, int size) { e = {size, false, false}; }
// Takes the maximum because spawns during the events' loop may already have raised `top`: with a
// spawn in slot 40 and `highest_live` 12 it stays 41. An empty pool passes -1, which adds nothing.
void passed(Extent &e, int highest_live) {
  if (!e.in_frame)
    return;
  e.top = std::max(e.top, highest_live + 1);
  e.known = true;
}
void spawned(Extent &e, int slot) {
  if (e.in_frame)
    e.top = std::max(e.top, slot + 1);
}
// Until `known` is set, `top` covers only this frame's spawns and would miss older objects, so the
// whole pool is given. Frees never lower `top`, so it is an upper bound.
int extent(const Extent &e, int size) { return e.known ? e.top : size; }

template <typename T, int N> int first_free(const T (&pool)[N], int from) {
  int i = from;
  // The bound is tested first, so a full pool ends at N without reading past the array.
  while (i < N && pool[i].alive)
    i++;
  return i;
}

template <typename T, int N> bool all_alive_below(const T (&pool)[N], int hint) {
  for (int i = 0; i < hint && i < N; i++)
    if (!pool[i].alive)
      return false;
  return true;
}

// A wrong hint would put objects into other slots than the first free one; the debug builds
// (where the sanitizers run) check every search.
template <typename T, int N> void check_hint(const T (&pool)[N], int hint) {
#ifndef NDEBUG
  if (!all_alive_below(pool, hint))
    abort();
#else
  (void)pool;
  (void)hint;
#endif
}

} // namespace

int find_weapon_object_slot() {
  check_hint(game.weapon_objects, hints.weapon_object);
  int i = first_free(game.weapon_objects, hints.weapon_object);
  // The hint stays on the found slot, not one past it, because that slot is still free until the
  // caller sets `alive`. For a full pool it becomes 512 although 511 is returned.
  hints.weapon_object = i;
  return i < MAX_WEAPON_OBJECTS ? i : MAX_WEAPON_OBJECTS - 1;
}

bool weapon_objects_full() {
  check_hint(game.weapon_objects, hints.weapon_object);
  hints.weapon_object = first_free(game.weapon_objects, hints.weapon_object);
  return hints.weapon_object >= MAX_WEAPON_OBJECTS;
}

int find_particle_slot() {
  check_hint(game.particles, hints.particle);
  int i = first_free(game.particles, hints.particle);
  hints.particle = i;
  // Unlike the other two searches, a full pool gives -1 here, so callers must test the result
  // before indexing.
  return i < MAX_PARTICLES ? i : -1;
}

int find_special_object_slot() {
  check_hint(game.special_objects, hints.special_object);
  int i = first_free(game.special_objects, hints.special_object);
  hints.special_object = i;
  return i < MAX_SPECIAL_OBJECTS ? i : MAX_SPECIAL_OBJECTS - 1;
}

void free_weapon_object(int slot) {
  if (slot < 0 || slot >= MAX_WEAPON_OBJECTS)
    return;
  game.weapon_objects[slot].alive = 0;
  // Only a lower slot moves the hint: with the hint at 40, freeing 12 makes it 12, while freeing
  // 60 leaves 40, as everything below 40 is still alive.
  if (slot < hints.weapon_object)
    hints.weapon_object = slot;
}

void free_particle(int slot) {
  if (slot < 0 || slot >= MAX_PARTICLES)
    return;
  game.particles[slot].alive = 0;
  if (slot < hints.particle)
    hints.particle = slot;
}

void free_special_object(int slot) {
  if (slot < 0 || slot >= MAX_SPECIAL_OBJECTS)
    return;
  game.special_objects[slot].alive = 0;
  if (slot < hints.special_object)
    hints.special_object = slot;
}

void rebuild_pool_hints() {
  // Searching from 0 ignores the old hints, which may be wrong after the pools were overwritten.
  hints.weapon_object = first_free(game.weapon_objects, 0);
  hints.particle = first_free(game.particles, 0);
  hints.special_object = first_free(game.special_objects, 0);
}

bool pool_hints_hold() {
  return all_alive_below(game.weapon_objects, hints.weapon_object) && all_alive_below(game.particles, hints.particle) &&
         all_alive_below(game.special_objects, hints.special_object);
}

void begin_pool_extents() {
  begin(weapon_object_extent_now);
  begin(particle_extent_now);
}

void end_pool_extents() {
  // Clears `known` as well, so queries between frames cover the whole pool and late spawn reports
  // are ignored.
  end(weapon_object_extent_now, MAX_WEAPON_OBJECTS);
  end(particle_extent_now, MAX_PARTICLES);
}

void weapon_object_events_passed(int highest_live) { passed(weapon_object_extent_now, highest_live); }
void particle_events_passed(int highest_live) { passed(particle_extent_now, highest_live); }
void weapon_object_spawned(int slot) { spawned(weapon_object_extent_now, slot); }
void particle_spawned(int slot) { spawned(particle_extent_now, slot); }
int weapon_object_extent() { return extent(weapon_object_extent_now, MAX_WEAPON_OBJECTS); }
int particle_extent() { return extent(particle_extent_now, MAX_PARTICLES); }
