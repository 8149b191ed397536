// The chat prompt and the sending of a finished line.
#include "app/chat_editor.h"

#include "core/session.h"
#include "net/client.h"
#include "net/server.h"
#include "render/text.h"
#include "screen/buffers.h"
#include "world/view_state.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>

int chat_active;
char chat_line[CHAT_TEXT_BYTES];
int chat_length;

namespace {

constexpr int CHAR_ENTER = 13;
constexpr int CHAR_BACKSPACE = 8;
constexpr int PROMPT_X = 2;
constexpr int PROMPT_Y = 142;
// Allegro's key buffer holds 64 presses; never take more than that in one frame.
constexpr int KEYS_PER_FRAME = 64;

int (*source_waiting)();
int (*source_take)();

// Without a keyboard driver Allegro has no buffer, and its keypressed() never turns false.
bool key_waiting() {
  if (source_waiting)
    return source_waiting() != 0;
  return keyboard_driver && keypressed();
}

int take_key() { return source_take ? source_take() : readkey(); }

void send_line() {
  if (chat_length == 0)
    return;
  if (!is_server)
    client_send_say(chat_line);
  else if (!is_dedicated)
    server_say(view.local_slot, chat_line);
}

void empty_line() {
  memset(chat_line, 0, sizeof chat_line);
  chat_length = 0;
}

} // namespace

void chat_open_check(bool chat_key_held) {
  if (chat_active || !chat_key_held)
    return;
  chat_active = 1;
  // The press that opened the prompt must not be typed into the line.
  for (int n = 0; n < KEYS_PER_FRAME && key_waiting(); n++)
    take_key();
}

void chat_type_char(int c) {
  if (!chat_active)
    return;
  c &= 0xFF;
  if (c == CHAR_ENTER) {
    chat_active = 0;
    send_line();
    empty_line();
  } else if (c == CHAR_BACKSPACE) {
    if (chat_length == 0)
      chat_active = 0;
    else
      chat_line[--chat_length] = 0;
  } else if (c != 0 && chat_length < CHAT_TEXT_CHARS) {
    chat_line[chat_length++] = static_cast<char>(c);
  }
}

void chat_editor_step() {
  if (!chat_active)
    return;
  // Presses after the one that closed the prompt stay unread: the line is always empty while
  // the prompt is shut, and the next opening throws them away.
  for (int n = 0; n < KEYS_PER_FRAME && chat_active && key_waiting(); n++)
    chat_type_char(take_key());
  char prompt[8 + CHAT_TEXT_BYTES];
  snprintf(prompt, sizeof prompt, "SAY: %s_", chat_line);
  draw_text(back_buffer, prompt, PROMPT_X, PROMPT_Y);
}

void chat_set_key_source(int (*waiting)(), int (*take)()) {
  source_waiting = waiting;
  source_take = take;
}

void chat_reset() {
  chat_active = 0;
  empty_line();
  chat_set_key_source(nullptr, nullptr);
}
