// The world updates of one frame, in their fixed order. Every peer runs the same order: the
// random draws and the slots objects land in depend on it.
#include "world/world_update.h"

#include "world/deaths.h"
#include "world/objects.h"
#include "world/specials.h"
#include "world/worm_motion.h"

void world_update() {
  weapon_object_events();
  particle_events();
  expire_special_objects();
  respawn_worms(); // reloads the living worms too
  move_weapon_objects();
  move_particles();
  move_worms();
  apply_gravity();
}
