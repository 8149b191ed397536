// Key numbers, and a dedicated server's own Escape.
#include "core/keyboard.h"

#include "core/key_places.h"

#include <allegro.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int OLD_FIRST_MODIFIER = 103; // L-Shift in the player file's numbering
constexpr int OLD_LAST_MODIFIER = 114;  // Caps Lock
static_assert(UNPLACED_KEY_INDEX == KEY_UNKNOWN8 && UNPLACED_KEY_INDEX >= OLD_FIRST_MODIFIER &&
                  UNPLACED_KEY_INDEX < KEY_LSHIFT,
              "an index that allegro_key_index never gives");

volatile sig_atomic_t leave_requested;
bool dedicated_input;
bool terminal_raw;
struct termios saved_terminal;

void on_leave_signal(int) { leave_requested = 1; }

// Reads what the terminal has typed without waiting; Escape (byte 27) asks to leave.
void poll_terminal() {
  if (!terminal_raw)
    return;
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    unsigned char buffer[64];
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    // At end of file poll keeps reporting input while read gives 0, so without this return the
    // loop would never end.
    if (n <= 0)
      return;
    for (ssize_t i = 0; i < n; i++)
      if (buffer[i] == 27)
        leave_requested = 1;
  }
}

} // namespace

int key_places_config(char *out, int size) {
  if (!out || size <= 0)
    return 0;
  int index_of[LAST_X_KEYCODE + 1];
  for (int &index : index_of)
    index = UNPLACED_KEY_INDEX;
  for (const KeycodeRow &row : KEY_PLACES)
    if (row.keycode >= FIRST_X_KEYCODE && row.keycode <= LAST_X_KEYCODE)
      index_of[row.keycode] = allegro_key_index(row.number);
  int n = snprintf(out, static_cast<size_t>(size), "[xkeymap]\n");
  for (int keycode = FIRST_X_KEYCODE; keycode <= LAST_X_KEYCODE && n < size; keycode++)
    n += snprintf(out + n, static_cast<size_t>(size - n), "keycode%d = %d\n", keycode, index_of[keycode]);
  return n < size ? n : size - 1;
}

int allegro_key_index(int k) {
  if (k <= 0 || k >= KEY_MAX)
    return -1;
  // With KEY_LSHIFT at 115, 103 becomes 115 and 114 becomes 126.
  if (k >= OLD_FIRST_MODIFIER && k <= OLD_LAST_MODIFIER)
    return KEY_LSHIFT + (k - OLD_FIRST_MODIFIER);
  return k;
}

bool leave_signalled() {
  if (dedicated_input)
    poll_terminal();
  return leave_requested;
}

void dedicated_keyboard_start() {
  dedicated_input = true;
  struct sigaction sa = {};
  sa.sa_handler = on_leave_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // terminal_raw is set only once the old state is saved and the new one accepted, so stopping
  // never restores an unfilled structure.
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_terminal) == 0) {
    struct termios raw = saved_terminal;
    // Keys arrive one by one and are not echoed; output keeps its normal line handling.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0)
      terminal_raw = true;
  }
}

void dedicated_keyboard_stop() {
  if (terminal_raw)
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  terminal_raw = false;
  if (dedicated_input) { // a signal after this ends the process again, as before the start
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
  }
  dedicated_input = false;
}

void keyboard_reset() { leave_requested = 0; }
