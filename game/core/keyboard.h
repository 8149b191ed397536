// Keyboard facts below the program: the player file's key numbers, and a dedicated server's
// Escape from its terminal or a signal. The program reads Allegro's keys in one place
// (app/local_input).
#pragma once

// Allegro key index of a key number as stored in the player file. The file keeps the older
// keyboard numbering, in which the modifier and lock keys are 103 to 114; Allegro 4.4 has them
// at 115 to 126. Every other number is the same in both. Out of range: -1.
int allegro_key_index(int player_file_key);

// Allegro's X11 keyboard gives each key an index of its own choosing, after what the key types
// (so one place has another index under another layout), unless an [xkeymap] section of its
// configuration names the index by keycode. It reads that section each time it builds its table:
// when the keyboard is installed and whenever the window system's layout changes, so the section
// must be in force before install_keyboard and for the whole run. This writes it for every X
// keycode: a key with a place in the player file (core/key_places.h) gets that place's index,
// every other key UNPLACED_KEY_INDEX. The result's length (cut to `size` - 1), or 0.
int key_places_config(char *out, int size);

// X keycodes run from 8 to 255.
inline constexpr int FIRST_X_KEYCODE = 8;
inline constexpr int LAST_X_KEYCODE = 255;
// Room for the whole section: the heading and a line of at most "keycode255 = 126\n" per keycode.
inline constexpr int KEY_PLACES_CONFIG_SIZE = 16 + (LAST_X_KEYCODE - FIRST_X_KEYCODE + 1) * 20;
// Allegro's KEY_UNKNOWN8, an index no player-file number reads: a key without a place (the one
// left of 1, a laptop's extra keys) acts as none, where Allegro alone would give it the index of
// whatever place its symbol suggests or any index still free.
inline constexpr int UNPLACED_KEY_INDEX = 114;

// On a dedicated server, whether the Escape byte came from its terminal, or SIGINT or SIGTERM
// arrived (each of which counts from then on). Always false elsewhere.
bool leave_signalled();

// A dedicated server's own Escape: standard input in raw mode when it is a terminal, and
// SIGINT and SIGTERM handlers. Input that is not a terminal, or at end of file, is never Escape.
void dedicated_keyboard_start();
void dedicated_keyboard_stop();
// Tests: forget a signalled leave.
void keyboard_reset();
