// The loading picture faded in before loading and out after it.
#pragma once

// Each runs 16 ticks by itself: black over the loading picture at alpha 255, 239, ... 15.
void fade_in_loading_screen();
// At alpha 0, 16, ... 240.
void fade_out_loading_screen();
// One step of a fade: the loading picture in back_buffer with black over it at `alpha`.
void draw_loading_fade(int alpha);
