// The local worm's crosshair, 15 pixels along its aim from where ropes and lasers start.
#include "content/images.h"
#include "render/cells.h"
#include "render/world_steps.h"
#include "screen/buffers.h"
#include "world/firing.h"
#include "world/game_state.h"
#include "world/trig_tables.h"
#include "world/view_state.h"

namespace {

constexpr int CROSSHAIR_CELL = 7;
constexpr int CROSSHAIR_DISTANCE = 15;

} // namespace

void draw_crosshair() {
  int local = local_slot_index();
  const Worm &w = game.worms[local];
  if (w.health <= 0 || !view_buffer)
    return;
  int aim = aim_index(w.aim);
  // The table entries count thousandths, so multiplying comes before dividing: an entry of 500
  // gives 15 * 500 / 1000 = 7 pixels.
  int dx = CROSSHAIR_DISTANCE * SineTable[aim] / 1000;
  // Only the horizontal offset depends on facing: 0 puts it to the right, anything else to the
  // left.
  int ax = w.facing == 0 ? w.px + dx : w.px - dx;
  int ay = w.py + WORM_MUZZLE_DROP + CROSSHAIR_DISTANCE * CosineTable[aim] / 1000;
  const WormView &v = view.worms[local];
  // The cell's pixel (1, 1) lands on the aim point.
  draw_cell(view_buffer, crosshair_image, 0, 0, CROSSHAIR_CELL, CROSSHAIR_CELL, ax - v.camera_x - 1,
            ay - v.camera_y - 1, false);
}
