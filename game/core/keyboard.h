// Keyboard facts below the program: the player file's key numbers, and a dedicated server's
// Escape from its terminal or a signal. The program reads Allegro's keys in one place
// (app/local_input).
#pragma once

// Allegro key index of a key number as stored in the player file. The file keeps the older
// keyboard numbering, in which the modifier and lock keys are 103 to 114; Allegro 4.4 has them
// at 115 to 126. Every other number is the same in both. Out of range: -1.
int allegro_key_index(int player_file_key);

// Allegro's X11 keyboard gives each key an index of its own choosing (for some keys not the one
// the launcher binds at that place), unless an [xkeymap] section of its configuration, in force
// when the window opens, names the index by keycode. This writes that section for every key the
// player file can name, by its place (core/key_places.h): the result's length (cut to
// `size` - 1), or 0.
int key_places_config(char *out, int size);

// On a dedicated server, whether the Escape byte came from its terminal, or SIGINT or SIGTERM
// arrived (each of which counts from then on). Always false elsewhere.
bool leave_signalled();

// A dedicated server's own Escape: standard input in raw mode when it is a terminal, and
// SIGINT and SIGTERM handlers. Input that is not a terminal, or at end of file, is never Escape.
void dedicated_keyboard_start();
void dedicated_keyboard_stop();
// Tests: forget a signalled leave.
void keyboard_reset();
