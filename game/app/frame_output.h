// What a shown frame gives the player, in the same steps whether played or watched: the world's
// sounds, the picture drawn into back_buffer, and that picture put on the screen.
#pragma once

// The sounds the world asked for during the frame just run, in their order, or none when
// `audible` is false; the requests are cleared either way, so each frame starts with none.
void play_frame_sounds(bool audible);
// The frame into back_buffer: the view and the zoom window drawn from the world, the log strip
// under the view, then the heads-up display (the scoreboard while `scoreboard`) over both.
void draw_frame(bool scoreboard);
// back_buffer on the screen through the current presentation.
void present_to_screen();
