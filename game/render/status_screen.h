// The lobby status screen: game mode, teamplay, level and the eight player slots.
#pragma once

// Draws the status screen into back_buffer (which the lobby has cleared to black).
void draw_status_screen();
