// The white flash of explosions over the view: solid, then fading over its last FlashDimTime frames.
#include "content/game_rules.h"
#include "render/world_steps.h"
#include "screen/buffers.h"
#include "world/game_state.h"
#include "world/view_state.h"

#include <allegro.h>

void draw_flash() {
  if (!back_buffer || view.flash_until <= game.frame_counter)
    return;
  int64_t t = static_cast<int64_t>(view.flash_until) - game.frame_counter;
  if (t < rules.FlashDimTime) {
    set_trans_blender(0, 0, 0, static_cast<int>(255 * t / rules.FlashDimTime));
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    rectfill(back_buffer, 0, 0, VIEW_W - 1, VIEW_H - 1, 0xFFFFFF);
    solid_mode();
  } else {
    rectfill(back_buffer, 0, 0, VIEW_W - 1, VIEW_H - 1, 0xFFFFFF);
  }
}
