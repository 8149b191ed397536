// Screenshots of the 320x200 frame: F12, and the automatic one after a death in view.
#pragma once

// Takes the picture when the player asked for one this frame (F12 went down) or the automatic
// screenshot is due: "screen-<frame_counter>.bmp" in the working directory, from back_buffer.
void screenshot_step(bool asked);
// Saves back_buffer as "screen-<frame>.bmp" and logs it. Result 0, or 1 when it failed.
int save_screenshot(int frame);
