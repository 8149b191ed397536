// One frame of the world.
#include "world/frame.h"

#include "world/camera.h"
#include "world/game_tick.h"
#include "world/laser_trace.h"
#include "world/pools.h"
#include "world/world_update.h"

void world_frame(const uint8_t *inputs) {
  rebuild_pool_hints(); // the pools may have been written wholesale since the last frame
  begin_pool_extents();
  game_tick(inputs);
  world_update();
  update_camera();
  trace_laser_sights();
  end_pool_extents();
}
