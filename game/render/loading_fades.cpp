// The loading-picture fades.
#include "render/loading_fades.h"

#include "content/images.h"
#include "core/frame_timer.h"
#include "screen/buffers.h"
#include "screen/present.h"

#include <allegro.h>

// Redraws the loading picture before blending black over it, so successive steps do not darken one
// another; without a picture the black lands on whatever back_buffer holds.
void draw_loading_fade(int alpha) {
  if (!back_buffer)
    return;
  if (loading_image)
    blit(loading_image, back_buffer, 0, 0, 0, 0, FRAME_W, FRAME_H);
  set_trans_blender(0, 0, 0, alpha);
  drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
  rectfill(back_buffer, 0, 0, back_buffer->w - 1, back_buffer->h - 1, 0);
  // The drawing mode is global in Allegro; left translucent, it would blend later primitives too.
  solid_mode();
}

static void run_fade(bool fading_in) {
  for (int i = 0; i < 16; i++) {
    draw_loading_fade(fading_in ? 255 - 16 * i : 16 * i);
    wait_for_tick();
    present_frame();
  }
}

void fade_in_loading_screen() { run_fade(true); }
void fade_out_loading_screen() { run_fade(false); }
