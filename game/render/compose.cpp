// Composing the play frame.
#include "render/compose.h"

#include "render/world_steps.h"
#include "screen/buffers.h"

#include <allegro.h>

void compose_frame() {
  if (!back_buffer)
    return;
  blit(view_buffer, back_buffer, 0, 0, 0, 0, VIEW_W, VIEW_H);
  blit(log_buffer, back_buffer, 0, 0, 0, VIEW_H, FRAME_W, LOG_STRIP_H);
  // Comes last because the blits above overwrite their whole rectangles and would erase anything
  // drawn there earlier.
  if (zoom_window_shown())
    draw_zoom_window();
}
