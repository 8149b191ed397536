// Start-up: Allegro, settings, display, images and content.
#pragma once

// Runs the start-up in its fixed order. Result 0, or 1 after a fatal error whose message has
// been shown and whose resources have been released.
int start_up(const char *argv0);

// Releases what the run holds for its display, each through its own owner: the level, the
// images, the drawing buffers. Each is released at most once; what never existed is skipped.
void release_display_resources();

// Switches to text mode and shows `message`; the caller then ends with status 1.
int fatal_error(const char *message);
