// The local player's input byte, gathered from the keyboard.
#pragma once

// The profile's seven control keys as held now, one bit each (Jump, Fire, Change, Left, Right,
// Up, Down from bit 0); 0 while the chat prompt is open, so the worm gets no controls meanwhile.
int gather_local_input();
// Escape: the player wants out (also ends an exchange wait).
bool player_gives_up();
