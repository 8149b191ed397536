// Reading keys: Allegro's key array, the player file's key numbers, and a dedicated server's
// Escape from its terminal or a signal.
#pragma once

// Allegro key index of a key number as stored in the player file. The file keeps the older
// keyboard numbering, in which the modifier and lock keys are 103 to 114; Allegro 4.4 has them
// at 115 to 126. Every other number is the same in both. Out of range: -1.
int allegro_key_index(int player_file_key);

// Whether the key with that Allegro index is held now (false for an index out of range).
bool key_held(int allegro_index);
// Whether the key with that player-file number is held now.
bool player_key_held(int player_file_key);
// Whether Escape is held: Allegro's Escape key, or on a dedicated server the Escape byte from
// its terminal, SIGINT or SIGTERM (each of which stays "held" from then on).
bool escape_held();

// A dedicated server's own Escape: standard input in raw mode when it is a terminal, and
// SIGINT and SIGTERM handlers. Input that is not a terminal, or at end of file, is never Escape.
void dedicated_keyboard_start();
void dedicated_keyboard_stop();
// Tests: forget a seen Escape.
void keyboard_reset();
