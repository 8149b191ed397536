// Starting Allegro without a display, the same way for the tests, the benchmarks, the tools, the
// replay and the dedicated server.
#pragma once

// Allegro under SYSTEM_NONE with the game's 32-bit layout 0x00RRGGBB (a graphics mode would set
// it; without one Allegro lays pixels out as 0x00BBGGRR and would read red as blue), colour
// depth 32, total colour conversion, and the PNG file type registered without gamma correction
// (a PNG reads back exactly as written). Result 0, or 1 when Allegro could not start.
int start_allegro_headless();

// install_allegro with text as bytes, one character each, for every Allegro function that
// takes a string (the configuration files above all) and for file names. Every program starts
// Allegro through it. Result 0, or 1 when Allegro could not start.
int install_allegro_as_bytes(int system_id);
