// Start-up: Allegro, settings, display, images and content.
#pragma once

// Runs the start-up in its fixed order. Result 0, or the exit status of a fatal error whose reason has
// been shown and whose resources have been released.
int start_up(const char *argv0);

// Releases what the run holds for its display, each through its own owner: the level, the
// images, the drawing buffers. Each is released at most once; what never existed is skipped.
void release_display_resources();

// A file of the game could not be read: `message` said as fatal_exit says it (app/exit_reasons.h);
// the caller then ends with the result, status 1.
int fatal_error(const char *message);
