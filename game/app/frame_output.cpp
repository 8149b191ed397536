// A shown frame's sounds, drawing and presentation.
#include "app/frame_output.h"

#include "content/sound_bank.h"
#include "render/compose.h"
#include "render/hud.h"
#include "render/world_view.h"
#include "screen/buffers.h"
#include "screen/present.h"
#include "world/sound_requests.h"

#include <allegro.h>

// A frame's sounds are played or dropped, its picture is composed in memory, and only the last
// step touches the screen.
void play_frame_sounds(bool audible) {
  if (audible)
    for (int i = 0; i < sound_request_count(); i++)
      play_sound_volume(sound_request(i).number, sound_request(i).volume);
  clear_sound_requests();
}

void draw_frame(bool scoreboard) {
  clear_bitmap(zoom_buffer);
  draw_world_view();
  compose_frame();
  draw_hud(scoreboard);
}

void present_to_screen() {
  // Holds the screen across the whole of present_frame, so it is not locked anew for each drawing
  // call.
  acquire_screen();
  present_frame();
  release_screen();
}
