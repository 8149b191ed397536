// Drawing the world: the steps in their order.
#include "render/world_view.h"

#include "render/world_steps.h"

void draw_world_view() {
  draw_level_view();
  draw_ropes();
  draw_worms();
  draw_weapon_objects();
  draw_particles();
  draw_laser_dots();
  draw_explosions();
  draw_crosshair();
}
