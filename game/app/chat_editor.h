// The chat prompt: opening it on the chat key, the one-line editor, and sending the line.
#pragma once

#include "core/limits.h"

extern int chat_active;                 // the prompt is open; the local input byte is 0 meanwhile
extern char chat_line[CHAT_TEXT_BYTES]; // the line being typed, zero-filled after the text
extern int chat_length;                 // characters in chat_line, 0 to CHAT_TEXT_CHARS

// The chat key held while the prompt is closed: open it and throw away waiting key presses.
void chat_open_check(bool chat_key_held);
// Feeds every waiting key press to chat_type_char, then draws the prompt if the prompt was open
// when the step began.
void chat_editor_step();
// One key press's character code (low 8 bits): Enter sends, Backspace edits or closes, code 0
// adds nothing, anything else is appended up to 49 characters. Nothing while the prompt is shut.
void chat_type_char(int c);

// Where the editor takes waiting key presses from: `waiting` tells whether one is waiting, `take`
// removes and returns it (Allegro's readkey form; only the low 8 bits count). Both null (the
// default): Allegro's keyboard buffer, read only when a keyboard driver is installed.
void chat_set_key_source(int (*waiting)(), int (*take)());

void chat_reset();
